<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Vistela – démo</title>
<link rel="icon" href="data:,">
<style>
  * { box-sizing: border-box; }
  html, body { margin: 0; height: 100%; }
  /* Vistela's info pane runs past its window on the left and the right: the page keeps to the
     width of the pane that the window shows. */
  body { margin: 0 calc(100vw * 270 / 7575) 0 calc(100vw * 60 / 7575); }
  body { font: 13px/1.4 "DejaVu Sans", Verdana, Arial, sans-serif; color: #1d2b33;
         background: #f4f8f9; display: flex; flex-direction: column; align-items: center;
         justify-content: center; text-align: center; padding: 0 18px; }
  .label { font-size: 12px; color: #56707a; text-transform: uppercase; letter-spacing: 1px; }
  .clock { font: bold 54px/1.1 "DejaVu Sans Mono", monospace; color: #0f5c6e; margin: 4px 0 10px; }
  p { margin: 0 0 4px; }
  .en { color: #56707a; font-size: 12px; }
</style>
</head>
<body>
  <div class="label">Page de démonstration · demo page</div>
  <div class="clock">{{MINUTE}}</div>
  <p>Elle change chaque minute : Vistela vous la remontre à chaque fois.</p>
  <p class="en">This page changes every minute, so Vistela brings it up each time.</p>
</body>
</html>
