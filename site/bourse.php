<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>Info Bourse</title>
<link rel="icon" href="data:,">
<style>
  * { box-sizing: border-box; }
  html, body { margin: 0; }
  /* Vistela's info pane runs past its window on the left and the right: the page keeps to the
     width of the pane that the window shows. */
  body { margin: 0 calc(100vw * 270 / 7575) 0 calc(100vw * 60 / 7575); }
  body { font: 13px/1.35 "DejaVu Sans", Verdana, Arial, sans-serif; color: #1f2630;
         background: #fbfbf8; min-height: 100vh; }
  header { background: #1f2a44; color: #fff; padding: 7px 14px; display: flex;
           justify-content: space-between; align-items: baseline; }
  header b { font-size: 16px; }
  header span { font-size: 11px; color: #c7d0e6; }
  .index { margin: 8px 14px 4px; display: flex; align-items: baseline; gap: 10px; }
  .index b { font-size: 15px; }
  .index .v { font-size: 19px; font-weight: bold; }
  table { width: calc(100% - 28px); margin: 0 14px; border-collapse: collapse; }
  th { text-align: left; font-size: 11px; color: #6b7380; font-weight: normal;
       border-bottom: 1px solid #c9ced6; padding: 3px 4px; }
  td { padding: 3px 4px; border-bottom: 1px solid #e6e8ec; }
  th.n, td.n { text-align: right; white-space: nowrap; }
  .up { color: #18804a; } .down { color: #c0392b; }
  p { margin: 6px 14px; font-size: 10.5px; color: #6b7380; }
</style>
</head>
<body>
<header><b>Info Bourse</b><span>séance du jour</span></header>
<div class="index"><b>Indice Orva 40</b><span class="v">7 412,35</span><span class="up">▲ +0,62 %</span></div>
<table>
  <tr><th>Valeur</th><th class="n">Cours</th><th class="n">Variation</th></tr>
  <tr><td>Compagnie des Lagunes</td><td class="n">48,20 €</td><td class="n up">▲ +1,35 %</td></tr>
  <tr><td>Aciéries du Levant</td><td class="n">112,80 €</td><td class="n down">▼ −0,84 %</td></tr>
  <tr><td>Banque Mistral</td><td class="n">31,07 €</td><td class="n up">▲ +0,22 %</td></tr>
  <tr><td>Télécoms Boréal</td><td class="n">9,46 €</td><td class="n down">▼ −2,10 %</td></tr>
  <tr><td>Orvanti Logiciels</td><td class="n">27,55 €</td><td class="n up">▲ +3,08 %</td></tr>
</table>
<p>Exemple de page d'information Vistela · sociétés et cours fictifs</p>
</body>
</html>
