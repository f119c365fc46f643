// SPDX-License-Identifier: MIT
// A library that says which of two builds it is, for the trusted-library tests.
extern "C" __attribute__((visibility("default"))) const char* vistela_sample_library() {
    return VISTELA_SAMPLE_NAME;
}
