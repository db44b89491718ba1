// SPDX-License-Identifier: GPL-3.0-or-later
#include "interaction/yearrepeat.h"

namespace jourmois {

namespace {

constexpr bool repeating(RepeatMode mode)
{
    return mode == RepeatMode::StepDown || mode == RepeatMode::StepUp;
}

constexpr RepeatAction stepAction(Direction direction)
{
    return direction == Direction::Down ? RepeatAction::StepDown : RepeatAction::StepUp;
}

constexpr RepeatMode repeatMode(Direction direction)
{
    return direction == Direction::Down ? RepeatMode::StepDown : RepeatMode::StepUp;
}

} // namespace

// A press gives its direction in every mode, while a tick depends on the mode. repeatTransition
// calls this with the same mode and event, so the step tested against the limit is the one taken.
std::optional<Direction> repeatStep(RepeatMode mode, RepeatEvent event)
{
    switch (event) {
    case RepeatEvent::PressDown:
        return Direction::Down;
    case RepeatEvent::PressUp:
        return Direction::Up;
    case RepeatEvent::Tick:
        if (repeating(mode))
            return mode == RepeatMode::StepDown ? Direction::Down : Direction::Up;
        return std::nullopt;
    case RepeatEvent::Release:
    case RepeatEvent::Resize:
        return std::nullopt;
    }
    return std::nullopt;
}

RepeatTransition repeatTransition(RepeatState state, RepeatEvent event, bool stepMeetsLimit)
{
    const RepeatState idle{RepeatMode::Idle, 0};
    const std::optional<Direction> step = repeatStep(state.mode, event);
    switch (event) {
    case RepeatEvent::PressDown:
    case RepeatEvent::PressUp:
        // step holds a value here, since repeatStep answers both presses whatever the mode. The
        // new state replaces the old one whole, a pending redraw included.
        return {{repeatMode(*step), firstRepeatDelay}, stepAction(*step)};
    case RepeatEvent::Release:
        // An idle state keeps its period: after a step at the limit, {Idle, 250} stays until the
        // next tick.
        return {repeating(state.mode) ? idle : state, RepeatAction::Nothing};
    case RepeatEvent::Resize:
        if (state.mode == RepeatMode::RedrawPending)
            return {state, RepeatAction::Nothing};
        return {{RepeatMode::RedrawPending, redrawDelay}, RepeatAction::Nothing};
    case RepeatEvent::Tick:
        // The step is still made when it meets the limit. Held from 0 ms, an arrow steps at 0,
        // 500, 750 and 1000.
        if (step)
            return {{stepMeetsLimit ? RepeatMode::Idle : state.mode, repeatPeriod}, stepAction(*step)};
        if (state.mode == RepeatMode::RedrawPending)
            return {idle, RepeatAction::Redraw};
        // Reached when idle: {Idle, 250} becomes {Idle, 0}.
        return {idle, RepeatAction::Nothing};
    }
    return {state, RepeatAction::Nothing};
}

} // namespace jourmois
