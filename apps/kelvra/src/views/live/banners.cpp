/*
 * Builds the status banners in one of two forms: cards with an icon, title, body and buttons, or
 * single 40 px lines. look_of maps each banner kind to its icon, colours and text keys, and
 * buttons adds the actions for Down and Recap. sync rebuilds the children only when the banner
 * list or palette changes, detaching the old widgets and deleting them later.
 */
#include "views/live/banners.hpp"

#include "window/kit/icons.hpp"
#include "views/live/live_widgets.hpp"
#include "views/live/pill.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kelvra::views {
namespace {

using appcore::Banner;

struct BannerLook {
    Icon icon;
    theme::Hsla icon_colour;
    theme::Hsla fill;
    theme::Hsla border;
    // The title and body are translation keys read through tr_key.
    const char* title;
    const char* body; // none for the recap
};

// Recap, and any value the switch does not list, get the recap look with no body.
BannerLook look_of(Banner banner, const theme::Palette& palette)
{
    switch (banner) {
    case Banner::Down:
        return {Icon::Warning, palette.warning, palette.warning_bg, palette.warning_border, "banner.down.title", "banner.down.body"};
    case Banner::Unplugged:
        return {Icon::MonitorOff, palette.text_muted, palette.surface, palette.border, "banner.unplugged.title", "banner.unplugged.body"};
    case Banner::Recap:
        break;
    }
    return {Icon::BookPlus, palette.accent_text, palette.surface, palette.border, "banner.recap", nullptr};
}

// A text-free pill with zero padding whose height equals the icon size, so only the icon is drawn.
PillWidget* icon_box(Icon icon, const theme::Hsla& colour, int size, QWidget* parent)
{
    auto* widget = new PillWidget(parent);
    Pill pill;
    pill.icon = icon;
    pill.icon_colour = colour;
    pill.icon_size = size;
    pill.height = size;
    pill.pad_left = pill.pad_right = 0;
    widget->sync(pill);
    return widget;
}

} // namespace

StatusBanners::StatusBanners(Form form, OperatorCalls& calls, QWidget* parent)
    : QWidget(parent)
    , form_(form)
    , calls_(calls)
{
    setObjectName(form == Form::Cards ? QStringLiteral("banners") : QStringLiteral("banner-lines"));
    auto* column = new QVBoxLayout(this);
    if (form == Form::Cards) {
        column->setContentsMargins(24, 16, 24, 0);
        column->setSpacing(8);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
    }
    // A fixed vertical policy keeps the banners at their content height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Hidden until sync receives a non-empty list.
    hide();
}

void StatusBanners::sync(const std::vector<Banner>& banners, const theme::Palette& palette)
{
    // Visibility is set before the early return, so an empty list hides the banners even when
    // nothing else changed.
    setVisible(!banners.empty());
    // The cards change only with the banner list, so a click is never lost
    // to a render in between.
    if (banners == shown_ && palette == shown_palette_)
        return;
    shown_ = banners;
    shown_palette_ = palette;
    // Later: the click that changed the list may still be running in one of them.
    for (auto* old : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Detaching the old widget takes it out of the layout and out of the next findChildren
        // call at once; the deletion itself waits for the event loop.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    for (const auto banner : banners)
        layout()->addWidget(form_ == Form::Cards ? card(banner, palette) : line(banner, palette));
}

QWidget* StatusBanners::buttons(Banner banner, const theme::Palette& palette, QWidget* parent)
{
    auto* group = new QWidget(parent);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // In line form every button is 24 px, whatever height is requested.
    const bool lines = form_ == Form::Lines;
    auto add = [&](const QString& id, const char* label, float height, bool primary, std::function<void()> on_click) {
        auto* button = new PushButtonWidget(group);
        PushButton look(id, tr_key(label), palette);
        look.height = lines ? 24 : height;
        look.primary = primary;
        look.on_click = std::move(on_click);
        button->sync(look);
        row->addWidget(button);
    };
    // Down gets one primary restart-renderer action. Recap gets Later, which dismisses it, and
    // Open. Unplugged gets an empty group.
    if (banner == Banner::Down) {
        add(lines ? QStringLiteral("banner-line-action:0") : QStringLiteral("banner-action:0"), "banner.down.action", 26, true,
            [this] { calls_.run_toast_action(appcore::toast_action::RestartRenderer{}); });
    } else if (banner == Banner::Recap) {
        add(lines ? QStringLiteral("banner-line-later:0") : QStringLiteral("banner-recap-later"), "banner.recap.later", 32, false,
            [this] { calls_.dismiss_recap_banner(); });
        // Open dismisses the banner first, then toggles the recap.
        add(lines ? QStringLiteral("banner-line-open:0") : QStringLiteral("banner-recap-open"), "banner.recap.open", 32, true, [this] {
            calls_.dismiss_recap_banner();
            calls_.toggle_recap();
        });
    }
    return group;
}

QWidget* StatusBanners::card(Banner banner, const theme::Palette& palette)
{
    const auto look = look_of(banner, palette);
    auto* card = new Card(this);
    // The object name carries the banner kind's integer value.
    card->setObjectName(QStringLiteral("banner:%1").arg(static_cast<int>(banner)));
    card->sync(look.fill, look.border, 8);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(icon_box(look.icon, look.icon_colour, 18, card));
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = plain_label(13, 600, card, true);
    title->setText(tr_key(look.title));
    set_text_colour(*title, palette.text);
    text->addWidget(title);
    // The recap has no body, so its card shows only the title.
    if (look.body) {
        auto* body = plain_label(12, 400, card, true);
        body->setText(tr_key(look.body));
        set_text_colour(*body, palette.text);
        text->addWidget(body);
    }
    row->addLayout(text, 1);
    row->addWidget(buttons(banner, palette, card));
    return card;
}

QWidget* StatusBanners::line(Banner banner, const theme::Palette& palette)
{
    const auto look = look_of(banner, palette);
    auto* line = new Card(this);
    line->setObjectName(QStringLiteral("banner-line:%1").arg(static_cast<int>(banner)));
    line->sync(look.fill, look.border, 8);
    line->setFixedHeight(40);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(icon_box(look.icon, look.icon_colour, 15, line));
    auto* text = new PillWidget(line);
    Pill pill;
    // Only Down joins its title and body with a space. The other kinds show their title alone in
    // line form, so Unplugged's body appears only on its card.
    pill.text = banner == Banner::Down ? tr_key(look.title) + QLatin1Char(' ') + tr_key(look.body) : tr_key(look.title);
    pill.font_px = 12;
    pill.weight = 500;
    pill.text_colour = palette.text;
    pill.pad_left = pill.pad_right = 0;
    pill.height = 20;
    text->sync(pill);
    // Ignored width lets long text give way to the buttons instead of widening the line.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(text, 1);
    row->addWidget(buttons(banner, palette, line));
    return line;
}

} // namespace kelvra::views
