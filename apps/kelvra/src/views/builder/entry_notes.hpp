#pragma once

// The notes an entry carries for this service: one for the operator, one
// for the stage and, for a song, a stage note per section. Typing is sent
// 400 ms after the last key or at once when the field is left; a refresh
// never overwrites a field being typed in.

#include "views/builder/builder_rules.hpp"
#include "views/builder/timers.hpp"

#include "window/kit/palette.hpp"
#include "window/operator_calls.hpp"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QVBoxLayout;

namespace kelvra::views::builder {

class EntryNotesEditor : public QWidget {
public:
    EntryNotesEditor(OperatorCalls& calls, Timers& timers, QWidget* parent = nullptr);
    ~EntryNotesEditor() override;

    // Follows the inspected entry: another entry first sends what is
    // pending for the one before, then opens its fields.
    void sync(const ProgramRow& row, const theme::Palette& palette);
    // Sends every field's unsent text now.
    void flush();
    void open_section(const model::SectionId& section);
    void close_section(const model::SectionId& section);

    // The open fields' keys, in the order shown.
    std::vector<appcore::NoteField> keys() const;
    QPlainTextEdit* input(const appcore::NoteField& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Field {
        appcore::NoteField key;
        std::string committed;
        std::unique_ptr<Waiting> timer;
        QPlainTextEdit* input = nullptr;
        QWidget* block = nullptr;
    };

    Field* find(const appcore::NoteField& key);
    void open_field(const appcore::NoteField& key, const std::string& text);
    void commit(const appcore::NoteField& key);
    void order_fields();
    void relayout();
    std::string service_text(const ProgramRow& row, const appcore::NoteField& key) const;

    OperatorCalls& calls_;
    Timers& timers_;
    std::vector<Field> fields_;
    std::vector<appcore::SectionChip> sections_;
    std::optional<std::pair<std::size_t, std::optional<model::ItemId>>> entry_;
    bool song_ = false;
    theme::Palette palette_;
    QWidget* card_;
    QVBoxLayout* card_column_;
    QWidget* chips_ = nullptr;
    std::optional<std::pair<std::vector<std::size_t>, theme::Palette>> chips_shown_;
};

}
