// The church pane: the church's name, its logo, the tech contact and the
// CCLI licence number. The four text fields belong to the sheet.

#include "views/settings/panes.hpp"
#include "views/settings/settings_sheet.hpp"

#include "kelvra/appcore/settings/church.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/text.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelvra::views::settings {
namespace {

// Fixed size of the logo preview; its width, 72, is also the width asked for when the logo photo
// is loaded.
constexpr QSize logo_box(72, 40);


// Fixes the field at the given width and 26 px high, and returns a pointer so the result can go
// straight into a row.
QLineEdit* sized(QLineEdit& field, int width)
{
    field.setFixedSize(width, 26);
    return &field;
}

// The look of the four text fields: 13 px text, a thin border, rounded.
void style_field(QLineEdit& field, const theme::Palette& palette)
{
    // Colours go into the style sheet as #AARRGGBB strings, so any alpha in the palette survives.
    const auto colour = [](const theme::Hsla& colour) { return colour.color().name(QColor::HexArgb); };
    field.setFont(ui_font(13));
    field.setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 6px; padding: 0 8px; }")
            .arg(colour(palette.bg), colour(palette.text), colour(palette.border_soft)));
    // The placeholder colour is set through QPalette rather than the style sheet.
    QPalette colours = field.palette();
    colours.setColor(QPalette::PlaceholderText, palette.text_faint.color());
    field.setPalette(colours);
}

} // namespace

LogoPreview::LogoPreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("logo-preview"));
    setFixedSize(logo_box);
}

void LogoPreview::sync(bool has_logo, std::shared_ptr<const QImage> picture, const theme::Palette& palette)
{
    has_logo_ = has_logo;
    // Without a logo the picture is dropped, so a stale image is not kept or drawn.
    picture_ = has_logo ? std::move(picture) : nullptr;
    palette_ = palette;
    update();
}

QRectF LogoPreview::picture_rect() const
{
    // An empty rectangle when there is no image or it failed to load.
    if (!picture_ || picture_->isNull())
        return {};
    // Inset 1 px for the border, then fit by aspect: a 200×100 image in the 70×38 inner box
    // becomes 70×35, centred on (36, 20), so its top left lands at (1, 2.5).
    const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
    QSizeF size = QSizeF(picture_->size()).scaled(inner.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), size);
    placed.moveCenter(inner.center());
    return placed;
}

void LogoPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres so it draws crisp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // No logo set: a dashed outline with placeholder text, and nothing further is drawn.
    if (!has_logo_) {
        painter.setPen(QPen(palette_.text_faint.color(), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(palette_.text_muted.color());
        painter.setFont(ui_font(10));
        draw_text(painter, rect(), Qt::AlignCenter, {tr_key("settings.logo_empty")});
        return;
    }
    // A logo is set but its picture may be missing or null; then only the framed box shows.
    fill_bordered(painter, QRectF(rect()), 4, palette_.screen, palette_.border);
    if (picture_ && !picture_->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture_rect(), *picture_);
    }
}

LinkLabel::LinkLabel(const QString& id, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(id);
    setTextFormat(Qt::PlainText);
    setFont(ui_font(13));
    setContentsMargins(6, 0, 6, 0);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::sync(const QString& text, const theme::Palette& palette, std::function<void()> on_click)
{
    setText(text);
    palette_ = palette;
    on_click_ = std::move(on_click);
    // The colour is chosen from underMouse, so a sync while the pointer is over the label keeps
    // the hover colour.
    set_text_colour(*this, underMouse() ? palette.text : palette.text_muted);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    set_text_colour(*this, palette_.text);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    set_text_colour(*this, palette_.text_muted);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Fires only for a left-button release inside the label, so pressing and dragging off cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click_)
        on_click_();
}

ChurchPane::ChurchPane(SettingsSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Each field is given its fixed width here before it goes into its row.
    church_row_ = new HintRow(QStringLiteral("settings-church-row"), sized(sheet.field(Field::Church), 200));
    logo_preview_ = new LogoPreview;
    choose_logo_ = new PushButtonWidget;
    remove_logo_ = new LinkLabel(QStringLiteral("remove-logo"));
    logo_row_ = new HintRow(QStringLiteral("settings-logo-row"),
        control_row({logo_preview_, choose_logo_, remove_logo_}, 8));
    tech_row_ = new HintRow(QStringLiteral("settings-tech-row"),
        control_row({sized(sheet.field(Field::TechName), 130), sized(sheet.field(Field::TechPhone), 100)}, 6));
    ccli_row_ = new HintRow(QStringLiteral("settings-ccli-row"), sized(sheet.field(Field::Ccli), 200));

    card_ = new Card(this);
    card_->add(church_row_);
    card_->add(logo_row_);
    card_->add(tech_row_);
    card_->add(ccli_row_);
    column->addWidget(card_);
    column->addStretch(1);
}

void ChurchPane::sync(const PaneContext& context)
{
    const auto& palette = context.palette;
    // The fields are restyled on each sync so a palette change reaches them.
    for (const auto field : {Field::Church, Field::TechName, Field::TechPhone, Field::Ccli})
        style_field(sheet_.field(field), palette);

    const auto& logo_path = context.snapshot.library.logo_path;
    std::shared_ptr<const QImage> picture;
    // The picture loads only when a logo path is set and a host exists; if logo_file yields
    // nothing, picture stays null and the preview shows its frame without an image.
    if (logo_path && sheet_.host()) {
        if (const auto file = appcore::logo_file(context.library_folder, *logo_path))
            picture = sheet_.host()->photo(*file, logo_box.width());
    }
    // logo_preview_ was created as a LogoPreview above, which is what makes this cast hold; the
    // same goes for remove_logo_ below.
    static_cast<LogoPreview*>(logo_preview_)->sync(logo_path.has_value(), std::move(picture), palette);

    PushButton choose(QStringLiteral("choose-logo"), tr_key("settings.logo_choose"), palette);
    choose.height = 26;
    choose.on_click = [this] { sheet_.pick(PickKind::Logo); };
    choose_logo_->sync(std::move(choose));
    static_cast<LinkLabel*>(remove_logo_)->sync(tr_key("settings.logo_remove"), palette, [this] {
        // SetLogo with no value clears the logo.
        sheet_.dispatch(appcore::command::SetLogo {std::nullopt});
    });
    // The remove link is shown only while a logo path is set.
    remove_logo_->setVisible(logo_path.has_value());

    church_row_->sync(tr_key("settings.church_name"), tr_key("settings.church_name_hint"), palette);
    logo_row_->sync(tr_key("settings.logo"), tr_key("settings.logo_hint"), palette);
    tech_row_->sync(tr_key("settings.tech_contact"), tr_key("settings.tech_contact_hint"), palette);
    ccli_row_->sync(tr_key("settings.ccli_licence"), tr_key("settings.ccli_licence_hint"), palette);
    card_->sync(palette);
}

} // namespace kelvra::views::settings
