#include "startup/console_window.hpp"

#include "kelvra/appcore/text/i18n.hpp"
#include "kelvra/base/log.hpp"
#include "operator/operator.hpp"
#include "runtime/frame_timing.hpp"
#include "startup/startup_log.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kelvra::console {

namespace {

// Stands in for the window shell: draws what the operator holds, and stamps
// the first painted frame.
class StandInView final : public QWidget {
public:
    explicit StandInView(Operator& controller) : operator_(controller)
    {
        setObjectName("operator-view");
        setFocusPolicy(Qt::StrongFocus);
        connect(&controller, &Operator::changed, this, qOverload<>(&QWidget::update));
        connect(&controller, &Operator::regions_changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto started = frame_timing::Clock::now();
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const appcore::AppCore& core = operator_.core();
        const model::Service* service = core.open_service_record();
        QString lines = QString::fromStdString(service ? service->name : std::string("–")) + "\n"
            + (operator_.navigation().presenting ? "Present" : "Prepare");
        if (const auto& slide = core.show.state().audience.slide) {
            for (const std::string& line : slide->lines)
                lines += "\n" + QString::fromStdString(line);
        }
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignLeft | Qt::AlignTop, lines);
        if (!operator_.audience_preview().isNull()) {
            const QImage& preview = operator_.audience_preview();
            painter.drawImage(QRect(width() - preview.width() - 24, 24, preview.width(), preview.height()), preview);
        }
        if (startup::enabled() && startup::take_first_paint())
            startup::stamp("first frame painted");
        if (frame_timing::mode()) {
            static frame_timing::FrameSummary summary;
            for (const std::string& line : summary.add(frame_timing::Clock::now() - started, frame_timing::Clock::now()))
                base::log_line(line);
        }
    }

private:
    Operator& operator_;
};

QString app_name()
{
    const std::string_view name = appcore::i18n::t_in(appcore::i18n::current_language(), "app.name");
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}

ConsoleWindow::ConsoleWindow()
{
    setObjectName("console-window");
    setWindowTitle(app_name());
    setMinimumSize(1040, 640);
    const QSize size(1320, 820);
    QRect frame(QPoint(0, 0), size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

void ConsoleWindow::set_operator(Operator& controller)
{
    operator_ = &controller;
    // The window shell's view takes the stand-in's place here.
    auto* view = new StandInView(controller);
    setCentralWidget(view);
    view->setFocus();
}

void ConsoleWindow::closeEvent(QCloseEvent* event)
{
    if (operator_ && !operator_->shut_down() && !operator_->request_quit(this)) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

}
