<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<META NAME="MaxP" CONTENT="4">
<title>Vistela – Orvanti</title>
<link rel="icon" href="data:,">
<style>
  * { box-sizing: border-box; }
  html, body { margin: 0; height: 100%; }
  /* Vistela's info pane runs past its window on the left and the right: the page keeps to the
     width of the pane that the window shows. */
  body { margin: 0 calc(100vw * 270 / 7575) 0 calc(100vw * 60 / 7575); }
  body { font: 13px/1.4 "DejaVu Sans", Verdana, Arial, sans-serif; color: #1d2b33;
         background: #f4f8f9; display: flex; flex-direction: column; }
  header { background: #0f5c6e; color: #fff; padding: 8px 14px; display: flex;
           align-items: baseline; justify-content: space-between; }
  header b { font-size: 17px; letter-spacing: .5px; }
  header span { font-size: 11px; opacity: .85; }
  main { flex: 1; padding: 10px 14px 0; }
  h1 { font-size: 15px; margin: 0 0 6px; color: #0f5c6e; }
  p { margin: 0 0 6px; }
  .en { color: #56707a; font-size: 12px; }
  ul { margin: 4px 0 0; padding: 0; list-style: none; }
  li { padding: 2px 0 2px 18px; position: relative; }
  li::before { content: ""; position: absolute; left: 4px; top: 8px; width: 7px; height: 7px;
               border-radius: 50%; background: #f08c2e; }
  footer { font-size: 10.5px; color: #6d8088; padding: 5px 14px; border-top: 1px solid #d5e1e4; }
</style>
</head>
<body>
<header><b>Vistela 2.00</b><span>Orvanti</span></header>
<main>
  <h1>Votre page préférée, dès qu'elle change</h1>
  <p>Vistela veille dans la zone de notification, relit la page de votre choix à intervalle
     régulier et vous la montre dès que son contenu change.</p>
  <p class="en">Vistela watches one web page from your system tray and shows it as soon as it
     changes.</p>
  <ul>
    <li>Créez votre Vistela : un nom, une page, un délai, une icône.</li>
    <li>Édition installable, à distribuer à vos visiteurs.</li>
    <li>Édition Pro, sans publicité.</li>
  </ul>
</main>
<footer>Orvanti · page éditeur de démonstration · demo vendor page</footer>
</body>
</html>
