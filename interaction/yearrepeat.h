// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of the window's one timer, shared by the year repeat of a held
// arrow and the redraw that follows a resize: from its mode and period and
// what happened, the next mode and period and what the window does. A held
// arrow steps at once, again after the first delay, then at every repeat
// period until it is released or the step meets a limit of the arrows' band;
// a burst of resizes is redrawn once, the redraw delay after its first.
#pragma once

#include "interaction/pagekeys.h"

#include <optional>

namespace jourmois {

// Milliseconds.
inline constexpr int firstRepeatDelay = 500;
inline constexpr int repeatPeriod = 250;
inline constexpr int redrawDelay = 500;

enum class RepeatMode {
    Idle,
    StepDown,     // a held blue arrow
    StepUp,       // a held red arrow
    RedrawPending // a resize waits for its redraw
};

enum class RepeatEvent {
    PressDown, // on the blue arrow
    PressUp,   // on the red arrow
    Release,   // of any button, anywhere
    Tick,      // the timer's
    Resize
};

enum class RepeatAction { Nothing, StepDown, StepUp, Redraw };

// The timer's state; a period of 0 is a stopped timer.
struct RepeatState
{
    RepeatMode mode = RepeatMode::Idle;
    int period = 0;
    friend constexpr bool operator==(const RepeatState &, const RepeatState &) = default;
};

struct RepeatTransition
{
    RepeatState next;
    RepeatAction action = RepeatAction::Nothing;
    friend constexpr bool operator==(const RepeatTransition &, const RepeatTransition &) = default;
};

// The way an event steps the year in a mode, if it does: a press by its
// arrow, a tick by the held arrow.
std::optional<Direction> repeatStep(RepeatMode mode, RepeatEvent event);

// The transition on an event. stepMeetsLimit tells whether the year step the
// event makes (repeatStep) meets a limit of the arrows' band (arrowStep's
// stopped): a held arrow's tick that does ends the repeat, and the timer
// ticks once more, idle, to stop; a press repeats all the same, its first
// tick finds the limit. A release ends a repeat and leaves a pending redraw
// alone; a resize ends a repeat and restarts no redraw already pending.
RepeatTransition repeatTransition(RepeatState state, RepeatEvent event, bool stepMeetsLimit);

} // namespace jourmois
