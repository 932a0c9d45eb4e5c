#pragma once

// Banners about conditions that need attention but do not stop the show: the
// renderer is not answering, the audience projector is unplugged, a recap is
// due. Cards above the show centre, or one 40 px line each.

#include "window/operator_calls.hpp"
#include "window/kit/palette.hpp"

#include "kelvra/appcore/core/status.hpp"

#include <QWidget>

#include <vector>

namespace kelvra::views {

class StatusBanners : public QWidget {
public:
    enum class Form { Cards, Lines };

    StatusBanners(Form form, OperatorCalls& calls, QWidget* parent = nullptr);

    // Hidden when there is no banner.
    void sync(const std::vector<appcore::Banner>& banners, const theme::Palette& palette);

private:
    QWidget* card(appcore::Banner banner, const theme::Palette& palette);
    QWidget* line(appcore::Banner banner, const theme::Palette& palette);
    QWidget* buttons(appcore::Banner banner, const theme::Palette& palette, QWidget* parent);

    Form form_;
    OperatorCalls& calls_;
    std::vector<appcore::Banner> shown_;
    theme::Palette shown_palette_;
};

} // namespace kelvra::views
