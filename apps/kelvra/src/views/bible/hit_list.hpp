#pragma once

// The Bible search's hits under the search row: a reference hit on one line
// with the book icon, a text hit as its label over two lines of the verse in
// the serif face with the found words bold. A click opens the hit.

#include "window/kit/palette.hpp"
#include "window/kit/text.hpp"
#include "window/operator_calls.hpp"

#include "kelvra/appcore/bible/bibles.hpp"

#include <QWidget>

#include <vector>

namespace kelvra::views::bible {

// The verse text of a text hit: at most two lines, the rest clipped; the
// highlight ranges (UTF-8 bytes of the verse) drawn bold in the text colour
// by text formats.
class HitText : public QWidget {
public:
    HitText(const std::string& text, const std::vector<kelvra::bible::Highlight>& highlights,
            const theme::Palette& palette, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const std::vector<TextSpan>& marks() const { return marks_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::vector<TextSpan> marks_;
    theme::Palette palette_;
};

// The hit list; rows are named "bible-hit-{i}".
QWidget* hit_list(OperatorCalls& calls, const std::vector<appcore::bible::BibleHit>& hits,
                  const theme::Palette& palette);

} // namespace kelvra::views::bible
