// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own user settings: where Qt's widgets would keep state of their own.
#pragma once

namespace jourmois {

// Keeps the state Qt's dialogs store for the user (the file dialog's history
// of folders, with their full paths, its last folder, view and side bar) in
// memory for the run, never in the user's configuration: the program writes
// its settings file and what the user saves or prints, and nothing else.
// Process-wide; call before any dialog is made.
void keepQtSettingsInMemory();

} // namespace jourmois
