// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: the settings reader and parseInteger on arbitrary bytes.
#include "fuzz/settingsinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    jourmois::fuzzSettingsInput(data, size);
    return 0;
}
