// The song editor's typing: one keystroke in the lyrics field of a 200-line
// song (the field's edit, the re-parse of the lyrics for the Script panel
// and the restart of the commit wait), and one keystroke typed on a slide up
// to its overlay being drawn again over the slide's picture (the edit, the
// spill check, the wanted picture and the canvas's redraw).

#include "editor_fixture.hpp"

#include "kelvra/appcore/text/i18n.hpp"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using namespace kelvra;
using namespace kelvra::views::song_editor;
using namespace kelvra::views::song_editor::testing;

// The first slide's picture with the geometry of its lines in the
// picture's pixels: a stop every 40, lines 120 apart.
SlidePicture picture_of(const std::vector<std::string>& lines)
{
    layout::TextGeometry geometry;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        layout::GeomLine line;
        line.text = lines[at];
        for (std::size_t offset = 0; offset <= lines[at].size(); ++offset)
            line.carets.push_back({ offset, 200.0f + 40.0f * static_cast<float>(offset) });
        line.top = 300.0f + 120.0f * static_cast<float>(at);
        line.height = 100;
        geometry.lines.push_back(line);
    }
    auto text = std::make_shared<views::live_text::TextGeometries>();
    text->push_back({ render::TextTag {}, geometry });
    QImage image(QSize(1536, 864), QImage::Format_ARGB32);
    image.fill(QColor(40, 60, 120));
    return { image, text };
}

struct Editor {
    views::testing::RecordingOperator calls;
    TestHost host;
    std::unique_ptr<SongEditor> editor;

    explicit Editor(std::size_t lines)
    {
        appcore::EditorView view;
        view.id = model::ItemId::generate();
        view.lines_per_slide = 4;
        view.look.size_pt = 48;
        std::string text;
        for (std::size_t at = 0; at < lines; ++at) {
            if (at % 4 == 0)
                text += "\n[Verse " + std::to_string(at / 4 + 1) + "]\n";
            text += "Line number " + std::to_string(at) + " of the song we sing\n";
        }
        view.text = text;
        for (std::size_t slide = 0; slide < lines / 4; ++slide) {
            appcore::EditorSlide entry;
            entry.source.label = "Verse " + std::to_string(slide + 1);
            entry.source.first = true;
            for (std::size_t line = 0; line < 4; ++line)
                entry.source.lines.push_back("Line number " + std::to_string(slide * 4 + line) + " of the song we sing");
            entry.fit.lines = entry.source.lines;
            view.slides.push_back(entry);
            appcore::PictureSpec spec;
            spec.key = slide + 1;
            spec.state.slide.emplace();
            spec.state.slide->lines = entry.source.lines;
            view.pictures.push_back(spec);
            show::SlideContent content;
            content.lines = entry.source.lines;
            calls.state.view.focused_slides.push_back(content);
        }
        calls.state.view.editor = view;
        host.pictures[1] = picture_of(view.slides[0].source.lines);
        editor = std::make_unique<SongEditor>(calls, host, nullptr, [] { return std::make_unique<ManualDebounce>(); },
            [](std::function<void()> task) { task(); });
        editor->resize(1320, 820);
        editor->show();
        editor->render(views::testing::light);
        settle();
    }
};

void lyrics_keystroke(benchmark::State& state)
{
    Editor fixture(200);
    fixture.editor->set_mode(EditorMode::Text);
    settle();
    QPlainTextEdit& lyrics = fixture.editor->lyrics();
    lyrics.setFocus();
    lyrics.moveCursor(QTextCursor::End);
    std::size_t count = 0;
    for (auto _ : state) {
        // Type and take it back, so the line keeps its length.
        QTest::keyClick(&lyrics, ++count % 2 ? Qt::Key_A : Qt::Key_Backspace);
        // The queued redraw of the palette chips.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(fixture.editor->sections().size());
    }
}
BENCHMARK(lyrics_keystroke)->Unit(benchmark::kMicrosecond);

void slide_keystroke(benchmark::State& state)
{
    Editor fixture(200);
    fixture.editor->slide_mouse_down({ 5, 5 }, false, 1);
    bool consumed = false;
    std::size_t count = 0;
    for (auto _ : state) {
        // Type and take it back, so the slide never spills.
        if (++count % 2)
            fixture.editor->slide_text("a");
        else
            fixture.editor->slide_key({ "backspace" }, consumed);
        // The queued redraw of the canvas and its overlay.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(slide_keystroke)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kelvra::appcore::i18n::set_current_language(kelvra::appcore::i18n::Lang::En);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
