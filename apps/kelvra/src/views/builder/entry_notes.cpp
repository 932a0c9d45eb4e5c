/*
 * Edits an entry's notes as a card of blocks. Once an entry is shown there is always an operator
 * note and a stage note, plus one block for each song section that has a note or was opened from a
 * chip. For another entry, sync first flushes the old entry's pending text and then rebuilds every
 * field; for the same entry it only refreshes fields that are idle and unfocused. Each text change
 * gives the field a new debounce timer that later calls commit, and leaving a field commits at
 * once. commit dispatches SetEntryNote only when the text differs from the last value sent or
 * loaded, and relayout re-adds the blocks in fields_ order.
 */
#include "views/builder/entry_notes.hpp"
#include "views/builder/builder_parts.hpp"

#include "views/live/pill.hpp"

#include "window/kit/flow_layout.hpp"
#include "window/kit/layout_helpers.hpp"
#include "window/kit/painting.hpp"
#include "window/kit/text.hpp"

#include "kelvra/lyrics/text.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kelvra::views::builder {

namespace {

using appcore::NoteField;
// Quiet time after a text change before the field is committed; each change replaces the field's
// timer handle with a new one.
constexpr std::chrono::milliseconds debounce { 400 };

// Section falls out of the switch, so the section key is also what any other kind value gets.
const char* placeholder_key(const NoteField& key)
{
    switch (key.kind) {
    case NoteField::Case::Operator:
        return "program.notes.operator_placeholder";
    case NoteField::Case::Stage:
        return "program.notes.stage_placeholder";
    case NoteField::Case::Section:
        break;
    }
    return "program.notes.section_placeholder";
}

// Object names for the inputs, chosen the same way; every section input gets the same name, so
// section inputs cannot be told apart by name alone.
const char* input_name(const NoteField& key)
{
    switch (key.kind) {
    case NoteField::Case::Operator:
        return "note-operator";
    case NoteField::Case::Stage:
        return "note-stage";
    case NoteField::Case::Section:
        break;
    }
    return "note-section";
}

// A block of the card: a column with a divider above all but the first.
class Block : public QWidget {
public:
    // The block owns its column; gap is the spacing between its header, input and hint rows.
    Block(int gap, QWidget* parent)
        : QWidget(parent)
    {
        column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(gap);
    }
    QVBoxLayout* column;
    // relayout sets this for every block but the first, so the card has no line along its top
    // edge.
    bool divider = false;
    theme::Hsla divider_colour;

protected:
    // Paints only a one-pixel line across the top edge; the card's fill and border are painted by
    // EntryNotesEditor::paintEvent.
    void paintEvent(QPaintEvent*) override
    {
        if (!divider)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), 1), divider_colour.color());
    }
};

}

// Builds a borderless column holding the card and a fixed note beneath it; the fields are added
// later by sync. The card's 1 px margins keep its blocks inside the border that paintEvent draws
// around card_'s geometry.
EntryNotesEditor::EntryNotesEditor(OperatorCalls& calls, Timers& timers, QWidget* parent)
    : QWidget(parent)
    , calls_(calls)
    , timers_(timers)
{
    setObjectName(QStringLiteral("entry-notes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    card_ = new QWidget(this);
    card_column_ = new QVBoxLayout(card_);
    card_column_->setContentsMargins(1, 1, 1, 1);
    card_column_->setSpacing(0);
    column->addWidget(card_);
    column->addWidget(note(tr_key("program.notes.only_here"), palette_));
}

// Detaches the filter from every open input, so a FocusOut sent while the inputs are torn down
// does not reach eventFilter and commit.
EntryNotesEditor::~EntryNotesEditor()
{
    for (Field& field : fields_)
        field.input->removeEventFilter(this);
}

// Returns a pointer into fields_ that is valid only until the vector next changes (push_back,
// erase_if, clear, stable_sort); callers look the field up again rather than keep the pointer.
EntryNotesEditor::Field* EntryNotesEditor::find(const NoteField& key)
{
    const auto found = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.key == key; });
    return found == fields_.end() ? nullptr : &*found;
}

std::vector<NoteField> EntryNotesEditor::keys() const
{
    std::vector<NoteField> keys;
    for (const Field& field : fields_)
        keys.push_back(field.key);
    return keys;
}

QPlainTextEdit* EntryNotesEditor::input(const NoteField& key) const
{
    for (const Field& field : fields_)
        if (field.key == key)
            return field.input;
    return nullptr;
}

// Returns the operator and stage notes as stored, the first matching section note trimmed, and an
// empty string for a section the row has no note for.
std::string EntryNotesEditor::service_text(const ProgramRow& row, const NoteField& key) const
{
    switch (key.kind) {
    case NoteField::Case::Operator:
        return row.notes.operator_note;
    case NoteField::Case::Stage:
        return row.notes.stage;
    case NoteField::Case::Section:
        break;
    }
    for (const auto& note : row.notes.sections)
        if (note.section == key.section)
            return std::string(lyrics::trim(note.note));
    return {};
}

// Records text as committed, so a field that is never edited is never sent back. The block is only
// parented to card_; it joins the card's layout when relayout runs, which every caller does
// afterwards.
void EntryNotesEditor::open_field(const NoteField& key, const std::string& text)
{
    Field field;
    field.key = key;
    field.committed = text;
    auto* block = new Block(6, card_);
    field.block = block;
    if (key.kind == NoteField::Case::Section) {
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        // If at is past the end of sections_, the header label is empty; if it is the size_t
        // maximum, the pill's name ends in -1 instead of a wrapped int.
        const std::size_t at = section_position(key.section, sections_);
        const std::string label = at < sections_.size() ? sections_[at].label : std::string();
        header->addWidget(field_label(q(appcore::i18n::tf("program.notes.section", { { "section", label } })), palette_), 1);
        auto* remove = new PillWidget(block);
        remove->setObjectName(QStringLiteral("entry-note-remove-%1").arg(at == std::numeric_limits<std::size_t>::max() ? -1 : static_cast<int>(at)));
        Pill p;
        p.id = remove->objectName();
        p.icon = Icon::Cross;
        p.icon_size = 9;
        p.icon_colour = palette_.text_muted;
        p.hover_fill = palette_.hover;
        p.height = 20;
        p.pad_left = 5;
        p.pad_right = 5;
        p.radius = 4;
        p.tooltip = tr_key("program.notes.section_remove");
        // Captures the section id by value, so the click still closes the right section after
        // fields_ reorders or reallocates.
        p.on_click = [this, section = key.section] { close_section(section); };
        remove->sync(p);
        header->addWidget(remove);
        block->column->addLayout(header);
    } else {
        block->column->addWidget(field_label(
            tr_key(key.kind == NoteField::Case::Operator ? "program.notes.operator" : "program.notes.stage"), palette_));
    }
    auto* input = new QPlainTextEdit(block);
    input->setObjectName(QString::fromLatin1(input_name(key)));
    input->setPlaceholderText(tr_key(placeholder_key(key)));
    input->setPlainText(q(text));
    input->setFixedHeight(52);
    input->setTabChangesFocus(true);
    // The filter routes FocusOut to eventFilter, which commits at once instead of waiting for the
    // timer.
    input->installEventFilter(this);
    field.input = input;
    block->column->addWidget(input);
    if (key.kind != NoteField::Case::Section)
        block->column->addWidget(note(tr_key(key.kind == NoteField::Case::Operator ? "program.notes.operator_hint"
                                                                               : "program.notes.stage_hint"),
            palette_));
    // Captures key, not the Field, because the field is moved into fields_ below and the vector
    // may move it again; find resolves the field on each change and does nothing once it is
    // closed.
    connect(input, &QPlainTextEdit::textChanged, this, [this, key] {
        Field* changed = find(key);
        if (!changed)
            return;
        // A non-null timer marks the field as pending: sync skips refreshing it while this is set,
        // and commit or closing the field clears it.
        changed->timer = timers_.after(debounce, [this, key] { commit(key); });
    });
    fields_.push_back(std::move(field));
}

// Does nothing when no entry is shown or the field is gone. Otherwise it drops the pending timer
// before comparing, so text that has not changed still ends the pending state.
void EntryNotesEditor::commit(const NoteField& asked)
{
    // A copy: `asked` may live in the waiting call that this drops.
    const NoteField key = asked;
    Field* field = find(key);
    if (!entry_ || !field)
        return;
    field->timer.reset();
    const std::string text = field->input->toPlainText().toStdString();
    // Text that same_note judges equal to the last value sent or loaded is not sent again.
    if (same_note(text, field->committed))
        return;
    field->committed = text;
    // entry_->first is the row index that sync stored, so the note goes to the entry the field was
    // opened for.
    calls_.dispatch(appcore::command::SetEntryNote { entry_->first, key, text });
}

// Iterates a copy of the keys and lets commit look each field up by key, so the loop does not
// depend on fields_ staying unchanged.
void EntryNotesEditor::flush()
{
    for (const NoteField& key : keys())
        commit(key);
}

// An entry is identified by the pair of row index and item id, and a change in either counts as
// another entry. For example, the same item moved from row 2 to row 3 flushes and rebuilds.
void EntryNotesEditor::sync(const ProgramRow& row, const theme::Palette& palette)
{
    palette_ = palette;
    const std::pair<std::size_t, std::optional<model::ItemId>> shown { static_cast<std::size_t>(row.index), row.item };
    if (entry_ != shown) {
        // Flushing before entry_ changes sends the pending text to the old entry's index.
        flush();
        entry_ = shown;
        for (Field& field : fields_) {
            field.timer.reset();
            field.input->removeEventFilter(this);
            retire(field.block);
        }
        fields_.clear();
        song_ = row.kind == EntryKind::Song;
        sections_ = unique_sections(row.sections);
        // The operator and stage fields open even when empty; section fields open only where the
        // row has text, and the other sections stay as chips.
        open_field(NoteField::operator_note(), row.notes.operator_note);
        open_field(NoteField::stage(), row.notes.stage);
        for (const appcore::SectionChip& chip : sections_) {
            const std::string text = service_text(row, NoteField::of_section(chip.id));
            if (!text.empty())
                open_field(NoteField::of_section(chip.id), text);
        }
    } else {
        sections_ = unique_sections(row.sections);
        for (Field& field : fields_) {
            // A field with a pending timer or keyboard focus keeps what the user typed; the row's
            // value replaces it only once the field is idle and unfocused.
            if (field.timer || field.input->hasFocus())
                continue;
            const std::string text = service_text(row, field.key);
            if (!same_note(text, field.committed)) {
                field.committed = text;
                field.input->setPlainText(q(text));
            }
        }
        // Opens sections whose notes arrived from outside this editor. This path calls no
        // order_fields, so they are appended after the existing blocks.
        for (const appcore::SectionChip& chip : sections_) {
            const NoteField key = NoteField::of_section(chip.id);
            const std::string text = service_text(row, key);
            if (!text.empty() && !find(key))
                open_field(key, text);
        }
    }
    relayout();
}

// The sort is stable, so fields with the same note_order rank keep their current relative order.
void EntryNotesEditor::order_fields()
{
    std::stable_sort(fields_.begin(), fields_.end(), [&](const Field& a, const Field& b) {
        return note_order(a.key, sections_) < note_order(b.key, sections_);
    });
}

// Opens an empty field only if the section has none, then focuses it; nothing is dispatched here.
void EntryNotesEditor::open_section(const model::SectionId& section)
{
    const NoteField key = NoteField::of_section(section);
    if (!find(key)) {
        open_field(key, std::string());
        order_fields();
    }
    relayout();
    // Looks the field up again after relayout, because order_fields may have moved it within
    // fields_.
    find(key)->input->setFocus(Qt::OtherFocusReason);
}

// Removes the section's field and dispatches an empty note for it, so closing a section clears the
// stored note even when nothing was typed.
void EntryNotesEditor::close_section(const model::SectionId& section)
{
    if (!entry_)
        return;
    const NoteField key = NoteField::of_section(section);
    std::erase_if(fields_, [&](Field& field) {
        if (field.key != key)
            return false;
        field.timer.reset();
        field.input->removeEventFilter(this);
        retire(field.block);
        return true;
    });
    calls_.dispatch(appcore::command::SetEntryNote { entry_->first, key, std::string() });
    relayout();
}

// Deletes only the QLayoutItems, not the widgets, then re-adds each block in fields_ order with a
// divider on all but the first.
void EntryNotesEditor::relayout()
{
    while (QLayoutItem* item = card_column_->takeAt(0))
        delete item;
    bool first = true;
    for (Field& field : fields_) {
        auto* block = static_cast<Block*>(field.block);
        block->divider = !first;
        block->divider_colour = palette_.divider;
        card_column_->addWidget(block);
        first = false;
    }
    std::vector<std::size_t> free;
    // Free sections are indexes into sections_ that have no open field; for a non-song entry the
    // loop bound is 0, so no chips appear.
    for (std::size_t i = 0; i < (song_ ? sections_.size() : 0); ++i)
        if (!find(NoteField::of_section(sections_[i].id)))
            free.push_back(i);
    // The chips are made again only when they change.
    const std::pair shown { free, palette_ };
    // A reused chip block still needs its divider set again and to be re-added, because the layout
    // was emptied above.
    if (chips_ && chips_shown_ == shown) {
        static_cast<Block*>(chips_)->divider = !first;
        card_column_->addWidget(chips_);
        update();
        return;
    }
    retire(chips_);
    chips_ = nullptr;
    chips_shown_ = shown;
    if (!free.empty()) {
        auto* block = new Block(8, card_);
        block->divider = !first;
        block->divider_colour = palette_.divider;
        block->column->addWidget(field_label(tr_key("program.notes.sections"), palette_));
        auto* holder = new QWidget(block);
        auto* flow = new FlowLayout(6, holder);
        for (const std::size_t i : free) {
            auto* chip = new PillWidget(holder);
            // Names carry the index into sections_; for example, entry-note-add-2 is the third
            // section.
            chip->setObjectName(QStringLiteral("entry-note-add-%1").arg(i));
            Pill p;
            p.id = chip->objectName();
            p.text = q(sections_[i].label);
            p.icon = Icon::Plus;
            p.icon_size = 9;
            p.icon_colour = palette_.text;
            p.text_colour = palette_.text;
            p.fill = palette_.text.faded(0.07F);
            p.hover_fill = palette_.text.faded(0.12F);
            p.height = 24;
            p.pad_left = 9;
            p.pad_right = 9;
            p.radius = 6;
            p.gap = 5;
            p.font_px = 12;
            p.weight = 500;
            // Captures the section id rather than i, because sections_ is replaced on each sync
            // before a later click.
            p.on_click = [this, section = sections_[i].id] { open_section(section); };
            chip->sync(p);
            flow->addWidget(chip);
        }
        block->column->addWidget(holder);
        card_column_->addWidget(block);
        chips_ = block;
    }
    update();
}

// Only FocusOut on one of the inputs commits. The loop breaks right after commit, which runs while
// fields_ is being iterated, and every event still passes to the base filter.
bool EntryNotesEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        for (const Field& field : fields_)
            if (field.input == watched) {
                const NoteField key = field.key;
                commit(key);
                break;
            }
    return QWidget::eventFilter(watched, event);
}

// Draws the rounded card behind card_ on this widget, inset by half a pixel so the 1 px border
// lies on pixel centres; the blocks' dividers paint over it.
void EntryNotesEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fill_bordered(painter, QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, palette_.panel, palette_.border);
}

}
