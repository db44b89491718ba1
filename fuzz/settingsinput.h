// SPDX-License-Identifier: GPL-3.0-or-later
// One fuzz input through the settings reader and parseInteger. Shared by the
// libFuzzer target and the corpus replay test, so both run the same code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jourmois {

// Aborts on any broken invariant; a conversion error is a normal outcome.
void fuzzSettingsInput(const std::uint8_t *data, std::size_t size);

} // namespace jourmois
