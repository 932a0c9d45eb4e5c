#pragma once

// The parts of the song editor's screen that live from one render to the
// next; shared by the files that build the screen.

#include "views/song_editor/song_editor.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/push_button.hpp"
#include "window/kit/segmented.hpp"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelvra::views::song_editor {

// A holder whose one child is replaced on every render.
class Holder : public QWidget {
public:
    explicit Holder(QWidget* parent)
        : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    template <typename Widget> Widget* put(Widget* content)
    {
        while (QLayoutItem* item = layout()->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
        return content;
    }
};

struct SongEditor::Parts {
    QWidget* root = nullptr;
    WindowToolbar* toolbar = nullptr;
    Holder* toolbar_left = nullptr;
    SegmentedWidget* mode = nullptr;
    PushButtonWidget* done = nullptr;
    QScrollArea* script = nullptr;
    QStackedWidget* main = nullptr;
    QWidget* stage = nullptr;
    Holder* floating = nullptr;
    QLabel* slides_hint = nullptr;
    QWidget* lyrics_block = nullptr;
    QWidget* strip = nullptr;
    Holder* arrangement = nullptr;
    QScrollArea* filmstrip = nullptr;
    QScrollArea* properties = nullptr;
    Holder* look = nullptr;
    QWidget* info = nullptr;
    std::vector<QLabel*> info_labels; // made once, coloured at every render
};

}
