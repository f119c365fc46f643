// SPDX-License-Identifier: MIT
// The order e-mail as one mailto: address, and the payment page address.
#include "builder/OrderRequests.h"

#include <string_view>

namespace vistela {
namespace {

// The labels of the e-mail's body, already encoded.
struct MailLabels {
    std::string_view name;
    std::string_view page;
    std::string_view period;
    std::string_view payment;
    std::string_view icon;
};

constexpr MailLabels kEnglishLabels{"Vistela%20Name:%20", "Url:%20", "Period:%20",
                                    "Payment%20info%20(please%20complete):%20",
                                    "icon%20file%20(add%20attachement)"};
// "Icône" in UTF-8, the encoding the desktop's mailto handler expects.
constexpr MailLabels kFrenchLabels{"Vistela%20Nom:%20", "Url%20:%20", "Delai:%20",
                                   "Info%20paiement%20(completer%20SVP):%20",
                                   "Ic%C3%B4ne%20(joindre)"};

constexpr std::string_view kLineEnd = "%0A";

// Characters that a value keeps as they are: the unreserved ones and those a plain web
// address needs, none of which ends a header field ("&") or the address ("#").
constexpr std::string_view kKeptPunctuation = "-._~/:?=@!$'()*+,;";

bool IsKept(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c < 0x80 && kKeptPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string EncodeMailtoValue(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsKept(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string OrderMailAddress(std::int16_t kind, const std::string& language,
                             const OrderValues& values, const std::string& mailbox) {
    const MailLabels& labels = language == "en" ? kEnglishLabels : kFrenchLabels;
    std::string address = "mailto:" + mailbox + "?subject=";
    address += kind == 1 ? "Vistela%20installation&body=" : "Vistela%20ProVersion&body=";
    const auto line = [&address](std::string_view label, const std::string& value) {
        address += label;
        address += EncodeMailtoValue(value);
        address += kLineEnd;
    };
    line(labels.name, values.name);
    line(labels.page, values.page);
    line(labels.period, values.period);
    line(labels.payment, "");
    address += kLineEnd;  // an empty line for the user to fill in
    line(labels.icon, "");
    return address;
}

std::string PaymentAddress(const std::string& paymentPageUrl, int product,
                           const std::string& language) {
    // A file takes no query: the installed site has a page per product and language instead.
    constexpr std::string_view kFile = "file:";
    constexpr std::string_view kHtml = ".html";
    if (paymentPageUrl.compare(0, kFile.size(), kFile) == 0 &&
        paymentPageUrl.size() > kHtml.size() &&
        paymentPageUrl.compare(paymentPageUrl.size() - kHtml.size(), kHtml.size(), kHtml) == 0) {
        return paymentPageUrl.substr(0, paymentPageUrl.size() - kHtml.size()) + "-" +
               std::to_string(product == 2 ? 2 : 1) + "-" + (language == "en" ? "en" : "fr") +
               std::string(kHtml);
    }
    return paymentPageUrl + "?product=" + std::to_string(product) +
           "&lang=" + EncodeMailtoValue(language);
}

}  // namespace vistela
