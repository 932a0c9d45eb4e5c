#pragma once

// The window's modal sheets as children of its root, in one fixed order: a
// later sheet lies in front of an earlier one, the setup wizard's layer covers
// every sheet, and the shell region lies above everything.

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>

namespace kelvra::views {

enum class SheetSlot : std::size_t {
    Timer,
    Import,
    Pairing,
    Inbox,
    RunSheet,
    Package,
    YouVersion,
    Templates,
    KeyboardHelp,
    Setup,
    Shell,
};

inline constexpr std::size_t sheet_slot_count = 11;

class SheetHost {
public:
    explicit SheetHost(QWidget& root);

    // Shows the child of `slot`, built by `build` when the slot is empty, or
    // removes it. A sheet that opens closes any tooltip on the next turn of the
    // event loop.
    void sync(SheetSlot slot, bool open, const std::function<QWidget*(QWidget& root)>& build);
    QWidget* child(SheetSlot slot) const;
    // How many times a sheet has opened, for the tooltip rule.
    int openings() const { return openings_; }

private:
    void restack();

    QWidget& root_;
    std::array<QPointer<QWidget>, sheet_slot_count> children_;
    int openings_ = 0;
};

} // namespace kelvra::views
