#pragma once

namespace kelvra::base {

// One visitor made of several lambdas, one for each case of a variant:
// std::visit(overloaded { [](const A&) { ... }, [](const B&) { ... } }, v).
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}
