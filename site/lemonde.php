<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Le Monde en bref</title>
<link rel="icon" href="data:,">
<style>
  * { box-sizing: border-box; }
  html, body { margin: 0; }
  /* Vistela's info pane runs past its window on the left and the right: the page keeps to the
     width of the pane that the window shows. */
  body { margin: 0 calc(100vw * 270 / 7575) 0 calc(100vw * 60 / 7575); }
  body { font: 13px/1.35 "DejaVu Sans", Verdana, Arial, sans-serif; color: #222;
         background: #fff; min-height: 100vh; }
  header { border-bottom: 3px double #222; margin: 0 12px; padding: 6px 2px 4px; display: flex;
           justify-content: space-between; align-items: baseline; }
  header b { font: bold 18px Georgia, "DejaVu Serif", serif; }
  header span { font-size: 11px; color: #666; }
  ol { list-style: none; margin: 4px 12px 0; padding: 0; }
  li { display: flex; gap: 8px; align-items: baseline; padding: 5px 2px;
       border-bottom: 1px solid #e2e2e2; }
  li b { flex: none; width: 80px; font-size: 10.5px; text-transform: uppercase;
         letter-spacing: .4px; color: #a1272d; }
  p { margin: 6px 14px; font-size: 10.5px; color: #777; }
</style>
</head>
<body>
<header><b>Le Monde en bref</b><span>les titres du jour</span></header>
<ol>
  <li><b>Planète</b>Quarante pays réunis à Lisbonne pour les océans</li>
  <li><b>Économie</b>Les vélos électriques se vendent toujours plus</li>
  <li><b>Sciences</b>Une sonde repère de la glace sur une lune de Jupiter</li>
  <li><b>Culture</b>Le festival du court-métrage ouvre ses portes</li>
  <li><b>Sport</b>La course au large s'élance ce soir de Bastia</li>
</ol>
<p>Exemple de page d'information Vistela · titres fictifs</p>
</body>
</html>
