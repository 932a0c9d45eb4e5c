/*
 * Builds the wizard's first page and a few helpers the other setup pages share. The page is a
 * centred flow of two blocks: a 500-pixel text column (heading, the numbered list of steps, the
 * start and open-package actions, the skip link) and a demo room diagram. Each button reaches the
 * wizard through `on_wizard`, so a click that arrives after the wizard is gone does nothing. The
 * step list comes from the fixed `steps` table, numbered in table order.
 */
#include "views/setup_wizard/pages.hpp"

#include "views/live/live_format.hpp"
#include "views/setup_wizard/room.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/kit/flow_layout.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QPainter>

namespace kelvra::views::setup {
namespace {

// A step of the welcome page: its number in a round badge, its text and its
// minutes, with a line under it.
class StepRow : public QWidget {
public:
    // `number` is painted as text in the badge and also names the row, so the three rows are told
    // apart as setup-step-1 to setup-step-3.
    StepRow(int number, std::string_view key, int minutes, const theme::Palette& palette)
        : palette_(palette)
        , number_(QString::number(number))
    {
        setObjectName(QStringLiteral("setup-step-%1").arg(number));
        auto* layout = row(this, 14);
        layout->setContentsMargins(0, 14, 0, 14);
        // The badge is an empty child widget that only reserves a 26×26 slot in the row; the row
        // paints the disc over that slot itself.
        auto* badge = new QWidget(this);
        badge->setFixedSize(26, 26);
        layout->addWidget(badge);
        layout->addWidget(text_label(tr_key(key), 14, 500, ink(palette)), 1);
        // The minutes text comes from a template with the placeholder `n` filled in, for example 2
        // for the songs step.
        layout->addWidget(text_label(filled("setup.welcome.minutes", {{"n", std::to_string(minutes)}}), 12, 400, muted(palette)));
        badge_ = badge;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, height() - 1, width(), 1), hairline(palette_).color());
        // The badge is a child of this row, so its geometry is already in the row's own
        // coordinates and the disc lands exactly on the reserved slot.
        const QRectF disc(badge_->geometry());
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash(palette_).color());
        painter.drawEllipse(disc);
        painter.setPen(ink(palette_).color());
        painter.setFont(ui_font(12, 700));
        painter.drawText(disc, Qt::AlignCenter, number_);
    }

private:
    theme::Palette palette_;
    QString number_;
    QWidget* badge_;
};

// A box with a top line in hairline.
class TopLined : public QWidget {
public:
    explicit TopLined(const theme::Palette& palette)
        : palette_(palette)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), 1), hairline(palette_).color());
    }

private:
    theme::Palette palette_;
};

// A step's translation key and how many minutes it is said to take.
struct Step {
    std::string_view key;
    int minutes;
};

constexpr Step steps[] = {
    {"setup.welcome.step_screens", 1},
    {"setup.welcome.step_theme", 1},
    {"setup.welcome.step_songs", 2},
};

} // namespace

// Fills the named placeholders of a translated text and turns the UTF-8 result into a QString.
QString filled(std::string_view key, std::initializer_list<appcore::i18n::Placeholder> pairs)
{
    return from_utf8(appcore::i18n::tf(key, pairs));
}

std::function<void()> on_wizard(const QPointer<SetupWizard>& wizard, std::function<void(SetupWizard&)> action)
{
    // The wizard is held by a QPointer, not a raw pointer. If the wizard has been deleted when the
    // callback runs, the action is skipped.
    return [wizard, action = std::move(action)] {
        if (wizard)
            action(*wizard);
    };
}

QWidget* footer(QWidget* first, QWidget* second)
{
    auto* bar = new QWidget;
    auto* layout = row(bar, 0);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(first, 0, Qt::AlignVCenter);
    // The stretch pushes `second` to the right edge. When `second` is null, the bar holds only
    // `first`, on the left.
    layout->addStretch(1);
    if (second)
        layout->addWidget(second, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* welcome_page(const PageContext& context)
{
    const theme::Palette& palette = context.palette;
    auto* page = new QWidget;
    page->setMinimumHeight(780);
    auto* outer = new FlowLayout(32, page);
    outer->set_centred(Qt::Horizontal | Qt::Vertical);
    outer->setContentsMargins(48, 24, 48, 48);

    auto* text = new QWidget(page);
    text->setFixedWidth(500);
    auto* text_column = column(text, 28);

    auto* heading = new QWidget(text);
    auto* heading_column = column(heading, 16);
    heading_column->addWidget(eyebrow(nullptr, tr_key("setup.welcome.eyebrow"), palette));
    heading_column->addWidget(serif_title(nullptr, tr_key("setup.welcome.title"), 52));
    heading_column->addWidget(lead(nullptr, tr_key("setup.welcome.lead"), palette, 16));
    text_column->addWidget(heading);

    auto* list = new TopLined(palette);
    auto* list_column = column(list, 0);
    int number = 1;
    // Numbers run 1, 2, 3 in the order of `steps`. Reordering the table renumbers the rows.
    for (const Step& step : steps)
        list_column->addWidget(new StepRow(number++, step.key, step.minutes, palette));
    text_column->addWidget(list);

    auto* actions = new QWidget(text);
    auto* actions_row = row(actions, 16);
    auto* start = new SetupButtonWidget(actions);
    // The arrow is added after the translated label, so translations leave it out.
    start->sync({QStringLiteral("setup-start"), tr_key("setup.welcome.start") + QStringLiteral("  →"), true, false, true,
                    on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(1); })},
        palette);
    actions_row->addWidget(start);
    auto* package = new TextLink(QStringLiteral("setup-open-package"), actions);
    package->sync(tr_key("setup.welcome.open_package"), palette, on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.open_package(); }));
    actions_row->addWidget(package);
    actions_row->addStretch(1);
    text_column->addWidget(actions);

    auto* skip = new TextLink(QStringLiteral("setup-skip"), text);
    skip->sync(tr_key("setup.skip"), palette, on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.skip(); }));
    text_column->addWidget(skip);
    outer->addWidget(text);

    auto* room = new RoomDiagram(page);
    room->sync({RoomState::Kind::Demo, {}, {}}, palette, 680);
    outer->addWidget(room);
    return page;
}

} // namespace kelvra::views::setup
