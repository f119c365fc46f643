<!DOCTYPE html>
<html lang="fr" class="l-fr p-1" data-product="1">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Orvanti – Commande Vistela</title>
<link rel="icon" href="data:,">
<script>
  // The order link carries ?product=1|2&lang=fr|en: pick the product and the language shown.
  // Without them, the product and the language that the html element names (the installed
  // copy of the site has one page per product and language, as a file takes no query).
  (function () {
    var query = new URLSearchParams(window.location.search);
    var root = document.documentElement;
    var lang = (query.get("lang") || root.lang) === "en" ? "en" : "fr";
    var product = (query.get("product") || root.getAttribute("data-product")) === "2" ? "2" : "1";
    root.className = "l-" + lang + " p-" + product;
    root.lang = lang;
    document.title = lang === "en" ? "Orvanti – Vistela order" : "Orvanti – Commande Vistela";
  })();
</script>
<style>
  * { box-sizing: border-box; }
  body { margin: 0; font: 15px/1.5 "DejaVu Sans", Verdana, Arial, sans-serif; color: #1d2b33;
         background: #eef3f4; }
  html.l-fr .en, html.l-en .fr, html.p-1 .p2, html.p-2 .p1 { display: none; }
  header { background: #0f5c6e; color: #fff; padding: 14px 24px; }
  header b { font-size: 20px; letter-spacing: .5px; }
  main { max-width: 620px; margin: 28px auto; background: #fff; border-radius: 8px;
         box-shadow: 0 1px 4px rgba(0, 0, 0, .12); padding: 24px 28px; }
  h1 { font-size: 21px; margin: 0 0 4px; color: #0f5c6e; }
  .sub { color: #56707a; margin: 0 0 18px; }
  table { width: 100%; border-collapse: collapse; margin-bottom: 18px; }
  td { padding: 8px 4px; border-bottom: 1px solid #e1e8ea; }
  td.n { text-align: right; white-space: nowrap; font-weight: bold; }
  .notice { background: #fff6e8; border-left: 4px solid #f08c2e; padding: 10px 14px;
            font-size: 13.5px; }
  footer { text-align: center; font-size: 12px; color: #6d8088; margin-bottom: 24px; }
</style>
</head>
<body>
<header><b>Orvanti</b></header>
<main>
  <h1>
    <span class="fr">Votre commande</span><span class="en">Your order</span>
  </h1>
  <p class="sub">
    <span class="fr p1">Vistela installable : votre notifier avec son programme d'installation,
      à distribuer à vos visiteurs.</span>
    <span class="fr p2">Vistela Pro : votre notifier, sans aucune publicité.</span>
    <span class="en p1">Installable Vistela: your notifier with its installer, to hand out to
      your visitors.</span>
    <span class="en p2">Vistela Pro: your notifier, without any advertising.</span>
  </p>
  <table>
    <tr>
      <td><span class="fr">Produit</span><span class="en">Product</span></td>
      <td class="n"><span class="p1"><span class="fr">Vistela installable</span><span
        class="en">Installable Vistela</span></span><span class="p2">Vistela Pro</span>
        (<span class="fr">produit</span><span class="en">product</span>
        <span class="p1">1</span><span class="p2">2</span>)</td>
    </tr>
    <tr>
      <td><span class="fr">Prix (exemple)</span><span class="en">Price (example)</span></td>
      <td class="n"><span class="fr"><span class="p1">29,00 €</span><span
        class="p2">49,00 €</span></span><span class="en"><span class="p1">€29.00</span><span
        class="p2">€49.00</span></span></td>
    </tr>
  </table>
  <div class="notice">
    <span class="fr">Page de démonstration : aucun paiement n'est demandé ni effectué ici.
      Envoyez votre commande par e-mail depuis Vistela ; Orvanti vous répondra avec vos
      références de paiement.</span>
    <span class="en">Demonstration page: no payment is asked for or made here. Send your order
      by e-mail from Vistela; Orvanti will answer with your payment references.</span>
  </div>
</main>
<footer>Orvanti · Vistela 2.00</footer>
</body>
</html>
