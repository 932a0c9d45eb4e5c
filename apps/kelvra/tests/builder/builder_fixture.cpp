/*
 * Builds the shared test setup for the program builder. The timers keep a list of live waits that
 * fire only on request. Two helpers make rows and a demo service. The test class constructs a
 * ProgramBuilder at window size and records the menus it would show. A test first calls open to
 * put a service into the recording Operator's state and sync it. It then clicks painted list
 * elements or named child widgets and reads the dispatched commands back through sent.
 */
#include "builder_fixture.hpp"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace kelvra::views::builder::testing {

// The Waiting handed to the builder; its destructor removes it from the owner's live list, so a
// wait the builder drops never fires.
struct ManualTimers::Entry final : Waiting {
    Entry(ManualTimers& owner, std::function<void()> call)
        : owner(owner)
        , call(std::move(call))
    {
    }
    ~Entry() override { std::erase(owner.live_, this); }
    ManualTimers& owner;
    std::function<void()> call;
};

// The wait length is ignored. The caller owns the returned entry, and live_ only holds a raw
// pointer that the entry's destructor clears.
std::unique_ptr<Waiting> ManualTimers::after(std::chrono::milliseconds, std::function<void()> call)
{
    auto waiting = std::make_unique<Entry>(*this, std::move(call));
    live_.push_back(waiting.get());
    return waiting;
}

void ManualTimers::fire_all()
{
    // Works on a copy because a call may add new waits, which then wait for the next fire_all, or
    // may destroy entries while the list is walked.
    const std::vector<Entry*> due = live_;
    for (Entry* one : due)
        if (std::find(live_.begin(), live_.end(), one) != live_.end()) {
            const auto call = one->call; // the call may drop its own waiting
            // Runs the copy, so the function stays alive even if the call destroys the entry that
            // stored it.
            call();
        }
}

// Headings get no item id; every other kind gets a freshly generated one, so two rows never share
// an item.
ProgramRow entry(std::uint64_t index, EntryKind kind, std::string title)
{
    ProgramRow row;
    row.index = index;
    row.kind = kind;
    row.title = std::move(title);
    if (kind != EntryKind::Heading)
        row.item = model::ItemId::generate();
    return row;
}

// Row indices match positions 0 to 5. entry_count 4 counts the non-heading rows. ready_count 3
// leaves out "Holy Holy", which is marked NoSlides.
ProgramView demo_service()
{
    ProgramView view;
    view.service = model::ItemId::generate();
    view.name = "Sunday Worship";
    view.date = model::Date { 2026, 3, 8 };
    view.rows = { entry(0, EntryKind::Heading, "Worship"), entry(1, EntryKind::Song, "Amazing Grace"),
        entry(2, EntryKind::Song, "Holy Holy"), entry(3, EntryKind::Heading, "Word"),
        entry(4, EntryKind::Scripture, "John 3:16"), entry(5, EntryKind::Video, "Welcome loop") };
    auto& grace = view.rows[1];
    grace.focused = true;
    grace.slides = 6;
    grace.detail = "John Newton";
    const auto verse = model::SectionId::generate();
    const auto chorus = model::SectionId::generate();
    grace.chips = { { "V1", false }, { "C", false }, { "V2", true } };
    // The play order repeats Verse 1 with the same section id, while sections lists each section
    // once.
    grace.order = { { "Verse 1", verse }, { "Chorus", chorus }, { "Verse 1", verse } };
    grace.sections = { { "Verse 1", verse }, { "Chorus", chorus } };
    grace.theme_name = "Fjord";
    view.rows[2].readiness = Readiness::NoSlides;
    view.rows[2].slides = 0;
    view.rows[4].slides = 2;
    view.rows[5].detail = "0:42";
    view.entry_count = 4;
    view.ready_count = 3;
    view.length = "about 20 min";
    return view;
}

BuilderTest::BuilderTest()
{
    builder = std::make_unique<ProgramBuilder>(calls, pictures, timers);
    builder->resize(1060, 720);
    // Stands in for showing a menu: each action's text, or "-" for a separator, is appended to
    // menus, and no action is triggered.
    builder->set_menu_runner([this](QMenu& menu, QPoint) {
        for (QAction* action : menu.actions())
            menus.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    });
    builder->show();
}

BuilderTest::~BuilderTest() = default;

void BuilderTest::open(ProgramView view)
{
    appcore::ServiceView service;
    service.id = view.service;
    service.title = view.name;
    service.date = view.date;
    calls.state.view.service = service;
    calls.state.view.program = std::move(view);
    calls.state.service_open = true;
    // Syncs, then processes events so that work posted during the sync has run before the test
    // goes on.
    sync();
    QCoreApplication::processEvents();
}

void BuilderTest::click_list(const QString& id, std::size_t entry)
{
    const QRect rect = builder->list().element(id, entry);
    ASSERT_FALSE(rect.isEmpty()) << id.toStdString() << " " << entry;
    // Moves the pointer first so the press arrives with the pointer already over the element, as
    // it would in a real click.
    QTest::mouseMove(builder->list().viewport(), rect.center());
    QTest::mouseClick(builder->list().viewport(), Qt::LeftButton, {}, rect.center());
}

void BuilderTest::double_click_list(std::size_t entry)
{
    const QRect rect = builder->list().element(QStringLiteral("program-row"), entry);
    ASSERT_FALSE(rect.isEmpty());
    // A single click comes before the double click, matching the event order of a real double
    // click.
    QTest::mouseClick(builder->list().viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(builder->list().viewport(), Qt::LeftButton, {}, rect.center());
}

void BuilderTest::click_widget(const QString& name)
{
    // Parts made during the last event show on the next turn of the loop.
    QCoreApplication::processEvents();
    QWidget* widget = builder->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name.toStdString();
    ASSERT_TRUE(widget->isVisible()) << name.toStdString();
    views::testing::click(*widget);
}

QStringList BuilderTest::sent() const
{
    QStringList lines;
    for (const auto& one : calls.sent)
        lines << one.via + QLatin1Char(' ') + QString::fromStdString(std::string(appcore::kind_name(one.command)));
    return lines;
}

void BuilderTest::save(const QString& name)
{
    // Nested layouts settle one level per turn of the loop.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    views::testing::save_png(views::testing::grab(*builder, palette), name);
}

}
