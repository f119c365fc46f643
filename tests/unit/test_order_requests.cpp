// SPDX-License-Identifier: MIT
// The order e-mail address, the encoding of its values, and the payment page address.
#include <gtest/gtest.h>

#include "builder/OrderRequests.h"

namespace vistela {
namespace {

// Checks the addresses made for an order e-mail and for the payment page as whole strings, so a
// single changed byte in wording or encoding fails. For the mail, the kind picks the subject, the
// language picks the body, and the encoded values are put into that body. For the payment page,
// the form depends on the starting address: a web page gets a query, while an installed file gets
// the product and language in its name.
const std::string kMailbox = "orders@orvanti.example";
// In order: name, page address, period. None of them holds a character that needs encoding, so
// they appear unchanged in the bodies below.
const OrderValues kDefaults{"MyVistela", "http://127.0.0.1:8470/meteo.html", "15"};

const std::string kEnglishBody =
    "Vistela%20Name:%20MyVistela%0AUrl:%20http://127.0.0.1:8470/meteo.html%0APeriod:%2015%0A"
    "Payment%20info%20(please%20complete):%20%0A%0Aicon%20file%20(add%20attachement)%0A";
const std::string kFrenchBody =
    "Vistela%20Nom:%20MyVistela%0AUrl%20:%20http://127.0.0.1:8470/meteo.html%0ADelai:%2015%0A"
    "Info%20paiement%20(completer%20SVP):%20%0A%0AIc%C3%B4ne%20(joindre)%0A";
// The end of the English body by itself, for the rows whose values differ from the defaults.
const std::string kEnglishTail =
    "Payment%20info%20(please%20complete):%20%0A%0Aicon%20file%20(add%20attachement)%0A";
const std::string kInstall = "mailto:orders@orvanti.example?subject=Vistela%20installation&body=";
const std::string kPro = "mailto:orders@orvanti.example?subject=Vistela%20ProVersion&body=";

TEST(OrderMail, AddressBySubjectLanguageAndValues) {
    const struct {
        const char* why;
        std::int16_t kind;
        std::string language;
        OrderValues values;
        std::string address;
    } cases[] = {
        {"installation in English, default values", 1, "en", kDefaults, kInstall + kEnglishBody},
        {"Pro edition in English", 2, "en", kDefaults, kPro + kEnglishBody},
        {"any other kind is the Pro edition", 7, "en", kDefaults, kPro + kEnglishBody},
        {"French", 1, "fr", kDefaults, kInstall + kFrenchBody},
        {"letter case counts: French", 1, "EN", kDefaults, kInstall + kFrenchBody},
        {"unknown language: French", 2, "de", kDefaults, kPro + kFrenchBody},
        {"empty page address",
         1,
         "en",
         {"MyVistela", "", "15"},
         kInstall + "Vistela%20Name:%20MyVistela%0AUrl:%20%0APeriod:%2015%0A" + kEnglishTail},
        {"values that would cut the address",
         1,
         "en",
         {"Le Monde & Co", "http://x.test/a?b=1&c=2#top", "50%\n"},
         kInstall +
             "Vistela%20Name:%20Le%20Monde%20%26%20Co%0A"
             "Url:%20http://x.test/a?b=1%26c=2%23top%0APeriod:%2050%25%0A%0A" +
             kEnglishTail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // In the last row "&" must become %26 and "#" %23. Left raw, "&" would start a new field
        // of the mailto address and "#" a fragment, and the rest of the body would be lost.
        EXPECT_EQ(OrderMailAddress(c.kind, c.language, c.values, kMailbox), c.address);
    }
}

TEST(OrderMail, ValueEncoding) {
    // The last row gives its length, 3, because a plain literal would end the string at the zero
    // byte.
    const struct {
        std::string value;
        std::string encoded;
    } cases[] = {
        {"AZaz09-._~/:?=@!$'()*+,;", "AZaz09-._~/:?=@!$'()*+,;"},
        {"%&# \r\n\t\x7F", "%25%26%23%20%0D%0A%09%7F"},
        {"\"<>\\^`{|}[]", "%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
        {"Météo", "M%C3%A9t%C3%A9o"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The encoding goes byte by byte, so "é", two bytes in UTF-8, becomes %C3%A9. The percent
        // sign is encoded too: otherwise a value containing "%20" would reach the mail program as
        // a blank.
        EXPECT_EQ(EncodeMailtoValue(c.value), c.encoded);
    }
}

TEST(OrderPayment, ProductAndLanguage) {
    const std::string page = "http://maker.test/page20.php";
    const struct {
        int product;
        std::string language;
        std::string address;
    } cases[] = {
        {1, "fr", page + "?product=1&lang=fr"},
        {2, "en", page + "?product=2&lang=en"},
        {1, "en", page + "?product=1&lang=en"},
        {2, "fr", page + "?product=2&lang=fr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The page's address is used as given, with the product before the language in the query.
        EXPECT_EQ(PaymentAddress(page, c.product, c.language), c.address);
    }
    // The installed site's files take no query: one page per product and language, French
    // unless English.
    const std::string file = "file:///usr/share/vistela/site/page20.html";
    // Product and language are inserted before the extension: page20.html with 2 and "en" gives
    // page20-2-en.html.
    EXPECT_EQ(PaymentAddress(file, 2, "en"), "file:///usr/share/vistela/site/page20-2-en.html");
    EXPECT_EQ(PaymentAddress(file, 1, "fr"), "file:///usr/share/vistela/site/page20-1-fr.html");
    EXPECT_EQ(PaymentAddress(file, 1, "de"), "file:///usr/share/vistela/site/page20-1-fr.html");
}

}  // namespace
}  // namespace vistela
