#include "views/song_editor/editor_widgets.hpp"

#include <QBoxLayout>
#include <QMouseEvent>

namespace kelvra::views::song_editor {

QLabel* text_label(const QString& text, int px, int weight, const theme::Hsla& colour, QWidget* parent, bool wraps)
{
    QLabel* label = plain_label(px, weight, parent, wraps);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setText(text);
    set_text_colour(*label, colour);
    return label;
}

void add(QWidget* to, QWidget* child, int stretch)
{
    if (auto* box = qobject_cast<QBoxLayout*>(to->layout()))
        box->addWidget(child, stretch);
}

PillWidget* pill_widget(Pill pill, QWidget* parent)
{
    auto* widget = new PillWidget(parent);
    widget->setObjectName(pill.id);
    widget->sync(std::move(pill));
    return widget;
}

void ClickCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (on_click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        auto run = on_click; // the click may rebuild the screen
        run();
    }
}

}
