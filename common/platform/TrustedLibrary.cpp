// SPDX-License-Identifier: MIT
// What every platform's library check shares: the names of its states.
#include "common/platform/TrustedLibrary.h"

namespace vistela::sys {

const char* ToString(TrustedLibrary::State state) {
    switch (state) {
        case TrustedLibrary::State::Missing:
            return "missing";
        case TrustedLibrary::State::Unsafe:
            return "unsafe";
        case TrustedLibrary::State::Opened:
            return "opened";
        case TrustedLibrary::State::Loaded:
            return "loaded";
        case TrustedLibrary::State::Failed:
            return "failed";
    }
    return "?";
}

}  // namespace vistela::sys
