/*
 * Fills the stage and audience output labels with their translations in the given language rather
 * than the current one, with one lookup per label key.
 */
#include "kelvra/appcore/live/stage_labels.hpp"

namespace kelvra::appcore {

show::OutputLabels output_labels(i18n::Lang lang)
{
    // Each lookup is turned into its own std::string, so the labels live apart from whatever the
    // translation call returns.
    const auto text = [lang](std::string_view key) { return std::string(i18n::t_in(lang, key)); };
    show::OutputLabels labels;
    labels.message = text("stage.label.message");
    labels.clock = text("stage.label.clock");
    labels.next = text("stage.label.next");
    labels.notes = text("stage.label.notes");
    labels.now_slide = text("stage.now_slide");
    labels.slide_of = text("stage.slide_of");
    labels.meta = text("stage.meta");
    labels.order = text("stage.order");
    labels.timer_of = text("stage.timer_of");
    labels.starts_in = text("audience.countdown.starts_in");
    labels.welcome = text("audience.logo.welcome");
    return labels;
}

}
