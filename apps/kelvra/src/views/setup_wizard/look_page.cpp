/*
 * Builds the theme step. A FlowLayout with 32 px spacing, centred horizontally, holds a 440 px
 * choice column: a heading, a two-column grid of theme cards, a description of the current look
 * and a back/continue footer. Beside it goes a preview column, shown only when there is a current
 * look and a wizard. Theme cards send SetTheme through context.dispatch, not through the wizard.
 * The highlighted card is the one current_look derives from the library's default theme. The
 * preview asks the picture cache for three sample slides up front, and each frame paints whatever
 * the cache returns at paint time. LookPage paints the frames' shadows itself, because they reach
 * outside the frames.
 */
#include "views/setup_wizard/pages.hpp"

#include "pictures/slide_images.hpp"
#include "views/live/live_format.hpp"
#include "views/setup_wizard/setup_colours.hpp"
#include "views/setup_wizard/setup_parts.hpp"
#include "views/setup_wizard/setup_widgets.hpp"
#include "views/setup_wizard/setup_wizard.hpp"
#include "window/kit/flow_layout.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/appcore/slides/slide_images.hpp"
#include "kelvra/appcore/slides/templates.hpp"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kelvra::views::setup {
namespace {

using console::pictures::PictureRequest;
using console::pictures::PictureSize;
using console::pictures::Slot;

// Picture sizes asked of the cache: the large size for the first sample and the small size for the
// other two. Both are close to 16:9, for example 1106 / 622 ≈ 1.778.
constexpr PictureSize large_picture{1106, 622};
constexpr PictureSize small_picture{706, 397};
constexpr Shadow preview_shadow{8, 24, 0, 0.14};

// The same sample text goes to theme_samples for every theme, so the previews differ only by look.
const std::vector<std::string> sample_lines = {"Amazing grace! How sweet the sound", "That saved a wretch like me!"};
constexpr std::string_view sample_credit = "Amazing Grace · John Newton · Allemannseie";

// Copies all four channels, alpha included, straight into a QColor.
QColor colour_of(const model::Color& colour)
{
    return QColor(colour.r, colour.g, colour.b, colour.a);
}

// The swatch of a theme: its background colour with "Aa" in its text colour.
class Swatch : public QWidget {
public:
    // The fill comes from theme_bg, the text colour from the theme's lyric style, and serif
    // lettering is chosen when theme_shows_scripture holds for the theme's id.
    Swatch(const model::Theme& theme, const theme::Palette& palette)
        : fill_(theme_bg(theme, palette))
        , border_(ink(palette).faded(0.1f))
        , text_(colour_of(model::style_for(theme, model::TextRole::Lyric).color))
        , serif_(appcore::theme_shows_scripture(theme.id))
    {
        setFixedSize(44, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_bordered(painter, QRectF(rect()), 5, fill_, border_);
        QFont font = ui_font(13, 700);
        // Only the family changes here. The size and weight from ui_font stay as they were.
        if (serif_)
            font.setFamily(QStringLiteral("Source Serif 4"));
        painter.setFont(font);
        painter.setPen(text_);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    }

private:
    theme::Hsla fill_;
    theme::Hsla border_;
    QColor text_;
    bool serif_;
};

// "Recommended" on a light green pill.
class Badge : public QWidget {
public:
    explicit Badge(const theme::Palette& palette)
        : palette_(palette)
        , text_(tr_key("setup.theme.recommended"))
    {
        setObjectName(QStringLiteral("setup-recommended"));
        const QFont font = ui_font_at(10.5, 600);
        // The width is the measured text plus 12 px of padding and 2 px more, and the height is
        // the font's line height plus 2. paintEvent uses the same font, so the text fits the box.
        setFixedSize(text_width(font, {text_}) + 12 + 2, QFontMetrics(font).height() + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fill_rounded(painter, QRectF(rect()), 5, success(palette_).faded(0.14f));
        painter.setFont(ui_font_at(10.5, 600));
        painter.setPen(success(palette_).color());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    theme::Palette palette_;
    QString text_;
};

// A 216 px card for one theme, named setup-theme-<id>. Its click captures dispatch and the id by
// value and dispatches SetTheme.
QWidget* theme_card(const PageContext& context, const model::Theme& theme, bool chosen)
{
    const theme::Palette& palette = context.palette;
    auto* card = new Tile;
    card->setObjectName(QStringLiteral("setup-theme-%1").arg(from_utf8(model::to_string(theme.id))));
    card->setFixedWidth(216);
    card->sync({control(palette), chosen ? ink(palette) : hairline(palette), chosen ? 2.0 : 1.0, 10, faint(palette)},
        [dispatch = context.dispatch, id = theme.id] { dispatch(appcore::command::SetTheme{id}); });
    auto* layout = row(card, 10);
    // A chosen card has a 2 px border with 7 px padding, and an unchosen one has 1 px with 8 px.
    // Both total 9 px, so the content stays in place when the choice changes.
    const int padding = chosen ? 7 : 8;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(new Swatch(theme, palette));
    auto* names = new QWidget;
    names->setMinimumWidth(0);
    auto* names_column = column(names, 2);
    names_column->addWidget(text_label(from_utf8(theme.name), 13, 600, ink(palette)));
    // Only the theme with setup rank 0 gets the recommended badge.
    if (appcore::setup_rank(theme.id) == 0)
        names_column->addWidget(new Badge(palette), 0, Qt::AlignLeft);
    layout->addWidget(names, 1);
    if (chosen) {
        auto* check = new GlyphWidget(Glyph::Check, 18);
        check->setObjectName(QStringLiteral("setup-theme-check"));
        check->sync(ink(palette));
        layout->addWidget(check);
    }
    return card;
}

// A rendered slide picture in a 16:9 frame, shown once the cache has it.
class PreviewFrame : public QWidget {
public:
    PreviewFrame(SetupHandle handle, appcore::PictureSpec spec, PictureSize size, int width, const theme::Palette& palette)
        : handle_(std::move(handle))
        , spec_(std::move(spec))
        , size_(size)
        , palette_(palette)
    {
        setObjectName(QStringLiteral("setup-preview"));
        // The height is width × 9 / 16 in integer arithmetic. For example, 553 gives 311 and 353
        // gives 198.
        setFixedSize(width, width * 9 / 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px border on pixel centres so it draws crisply.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, 8, 8);
        // The dark fill is painted first, so the frame shows dark until the cache has the picture.
        painter.fillPath(clip, screen_dark(palette_).color());
        // The handle is resolved on every paint. With no calls or no picture cache, only the fill
        // and the border are drawn.
        SetupCalls* calls = handle_.get();
        if (calls && calls->pictures()) {
            // save and restore confine the rounded clip to the picture, so the border drawn
            // afterwards is not clipped.
            painter.save();
            painter.setClipPath(clip);
            calls->pictures()->picture(painter, box, spec_, size_, std::nullopt);
            painter.restore();
        }
        painter.setPen(QPen(hairline(palette_).color(), 1));
        painter.drawPath(clip);
    }

private:
    SetupHandle handle_;
    appcore::PictureSpec spec_;
    PictureSize size_;
    theme::Palette palette_;
};

// The look page: it draws the soft shadows under the preview frames, which
// reach past the frames into the page's margins.
class LookPage : public QWidget {
protected:
    // Finds every descendant named setup-preview that is visible within the page and maps it into
    // page coordinates. It draws each shadow in the page's own paint, which runs before the
    // children paint over it, so the shadow shows around the frame's edges.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QWidget* frame : findChildren<QWidget*>(QStringLiteral("setup-preview"))) {
            if (!frame->isVisibleTo(this))
                continue;
            const QRectF box(QRect(frame->mapTo(this, QPoint(0, 0)), frame->size()));
            draw_shadow(painter, box, 8, preview_shadow);
        }
    }
};

QWidget* previews(const PageContext& context, SetupHandle handle, const model::Theme& theme)
{
    // The samples are dated to the Sunday that coming_sunday picks from today's date.
    const model::Date sunday = appcore::templates::coming_sunday(context.calls.today());
    std::vector<appcore::PictureSpec> samples = appcore::theme_samples(theme, sample_lines, std::string(sample_credit),
        tr_key("setup.theme.scripture_sample").toStdString(), tr_key("setup.theme.scripture_ref").toStdString(), sunday);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("setup-previews"));
    // Anything other than exactly three samples leaves the named area empty, with no request and
    // no frames.
    if (samples.size() != 3)
        return area;
    // The request is made only when a picture cache exists. The frames are built either way and
    // stay dark without it.
    if (console::pictures::SlideImages* pictures = context.calls.pictures()) {
        // The request order and sizes match the frames built below: one large, then two small.
        const PictureRequest wanted[] = {
            {samples[0], large_picture.width, large_picture.height},
            {samples[1], small_picture.width, small_picture.height},
            {samples[2], small_picture.width, small_picture.height},
        };
        pictures->request(Slot::Looks, wanted);
    }
    auto* layout = column(area, 14);
    layout->setContentsMargins(0, 52, 0, 0);
    layout->addWidget(new PreviewFrame(handle, samples[0], large_picture, 553, context.palette));
    auto* pair = new QWidget;
    auto* pair_row = row(pair, 14);
    pair_row->addWidget(new PreviewFrame(handle, samples[1], small_picture, 353, context.palette));
    pair_row->addWidget(new PreviewFrame(handle, samples[2], small_picture, 353, context.palette));
    layout->addWidget(pair);
    return area;
}

QWidget* on_air(const PageContext& context)
{
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("setup-on-air"));
    auto* layout = row(line, 8);
    auto* dot = new GlyphWidget(Glyph::Dot, 14);
    dot->sync(success(context.palette));
    layout->addWidget(dot);
    // The text comes from on_air_line, built from the screen settings and the displays.
    layout->addWidget(text_label(from_utf8(appcore::on_air_line(context.view.settings.screens, context.view.displays)), 12, 400,
        muted(context.palette)));
    layout->addStretch(1);
    return line;
}

} // namespace

QWidget* look_page(const PageContext& context)
{
    const theme::Palette& palette = context.palette;
    std::vector<std::pair<model::ItemId, std::string>> names;
    for (const model::Theme& theme : context.themes)
        names.emplace_back(theme.id, theme.name);
    // Empty when no current look can be derived, and in that case no card is marked and no preview
    // is built.
    const std::optional<model::ItemId> current = appcore::current_look(context.view.library_settings.default_theme, names);
    // Returns an iterator that callers dereference without checking, so every id passed in must be
    // one of context.themes.
    const auto theme_of = [&](const model::ItemId& id) {
        return std::ranges::find(context.themes, id, &model::Theme::id);
    };

    auto* page = new LookPage;
    auto* outer = new FlowLayout(32, page);
    outer->set_centred(Qt::Horizontal);
    outer->setContentsMargins(48, 32, 48, 48);

    auto* choice = new QWidget(page);
    choice->setFixedWidth(440);
    auto* choice_column = column(choice, 22);
    auto* heading = new QWidget;
    auto* heading_column = column(heading, 10);
    heading_column->addWidget(serif_title(nullptr, tr_key("setup.theme.title"), 40));
    heading_column->addWidget(lead(nullptr, tr_key("setup.theme.hint"), palette, 15));
    heading_column->addWidget(later_note(nullptr, palette));
    choice_column->addWidget(heading);

    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("setup-looks"));
    auto* cards_grid = new QGridLayout(cards);
    cards_grid->setContentsMargins(0, 0, 0, 0);
    cards_grid->setSpacing(8);
    int index = 0;
    for (const model::ItemId& id : appcore::listed_looks(names)) {
        // Two cards per row. For example, index 4 lands in row 2, column 0.
        cards_grid->addWidget(theme_card(context, *theme_of(id), current == id), index / 2, index % 2);
        ++index;
    }
    auto* choices = new QWidget;
    auto* choices_column = column(choices, 10);
    choices_column->addWidget(cards);
    // The description appears only when there is a current look that has a description key.
    if (const auto key = current ? appcore::theme_description_key(*current) : std::nullopt) {
        QLabel* description = text_label(tr_key(*key), 12, 400, muted(palette), true);
        description->setFont(ui_font_at(12.5));
        description->setObjectName(QStringLiteral("setup-look-description"));
        description->setMinimumHeight(36);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        choices_column->addWidget(description);
    }
    choice_column->addWidget(choices);

    // Back goes to step 1, and continue goes to step 3.
    auto* back = back_link(palette, on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(1); }));
    auto* next = new SetupButtonWidget;
    next->sync({QStringLiteral("setup-next"), tr_key("setup.continue") + QStringLiteral(" →"), true, false, true,
                   on_wizard(context.wizard, [](SetupWizard& wizard) { wizard.go(3); })},
        palette);
    choice_column->addWidget(footer(back, next));
    outer->addWidget(choice);

    // The preview needs the wizard as well as a current look, because its frames hold the wizard's
    // handle.
    if (current && context.wizard) {
        auto* preview = new QWidget(page);
        auto* preview_column = column(preview, 14);
        preview_column->addWidget(previews(context, context.wizard->handle(), *theme_of(*current)));
        // The on-air line appears only while the renderer reports the live state.
        if (context.view.renderer.kind == appcore::RendererStatus::Case::Live)
            preview_column->addWidget(on_air(context));
        outer->addWidget(preview);
    }
    return page;
}

} // namespace kelvra::views::setup
