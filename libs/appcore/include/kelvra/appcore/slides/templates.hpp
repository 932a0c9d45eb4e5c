#pragma once

// The built-in slide templates a new presentation can start from.

namespace kelvra::appcore {

enum class Template {
    Welcome,
    Announcement,
    KidsChurch,
    Offering,
    Prayer,
    Communion,
    Baptism,
    SermonSeries,
    Worship,
    ThankYou,
    NextSunday,
};

}
