// SPDX-License-Identifier: MIT
// The order e-mail and the payment page address.
#pragma once

#include <cstdint>
#include <string>

namespace vistela {

struct OrderValues {
    std::string name;    // txtName
    std::string page;    // txtWebPage
    std::string period;  // cmbDelai
};

// Percent-encodes a value for the body of a mailto: address (UTF-8): every character that
// would change the address or that it cannot carry; "/", ":", "?", "=", "@", "." and the
// other characters of a plain web address stay as they are.
std::string EncodeMailtoValue(const std::string& value);

// "mailto:" + mailbox + "?subject=" + the kind's subject + the five lines of the body.
// Kind 1 is the installation; any other kind the Pro edition. "en" exactly gives English
// labels; any other language French ones.
std::string OrderMailAddress(std::int16_t kind, const std::string& language,
                             const OrderValues& values, const std::string& mailbox);

// The payment page with "?product=" + product + "&lang=" + language; in the installed site (a
// file: ".../page20.html"), the page of that product and language, ".../page20-2-en.html".
std::string PaymentAddress(const std::string& paymentPageUrl, int product,
                           const std::string& language);

}  // namespace vistela
