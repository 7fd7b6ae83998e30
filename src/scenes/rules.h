// The shape every place's rules share: which command a rule takes, in what
// state, and what it does; and what the place shows to "look at".
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "console/paced_text.h"
#include "input/command_reader.h"
#include "inventory/inventory.h"

namespace tallowmere {

// A set of verbs, one bit each.
constexpr unsigned verbs(std::initializer_list<Verb> codes) {
  unsigned set = 0;
  for (const Verb code : codes) {
    set |= 1U << static_cast<unsigned>(code);
  }
  return set;
}

// Every verb but the ones the reader has answered itself.
inline constexpr unsigned ANY_VERB = ~verbs({VERB_HANDLED});

// One rule of a place: a command with one of `verbs`, while `holds` is true
// of the place and the command's noun, is for `apply`.
template <typename Place, typename Outcome>
struct Rule {
  unsigned verbs;
  bool (*holds)(const Place& place, std::string_view noun);
  Outcome (*apply)(Place& place, std::string_view noun);
};

// The first rule that holds decides, so the order of a table is part of its
// puzzle; a command that no rule takes changes nothing and gives `none`.
template <typename Place, typename Outcome, std::size_t N>
Outcome applyFirstRule(const std::array<Rule<Place, Outcome>, N>& rules, Verb verb,
                       std::string_view noun, Place& place, Outcome none) {
  const unsigned verbBit = 1U << static_cast<unsigned>(verb);
  for (const Rule<Place, Outcome>& rule : rules) {
    if ((rule.verbs & verbBit) != 0 && rule.holds(place, noun)) {
      return rule.apply(place, noun);
    }
  }
  return none;
}

// A rule that holds in every state.
template <typename Place>
bool always(const Place& /*place*/, std::string_view /*noun*/) {
  return true;
}

// Something a place shows to "look at": the words it answers to (one space
// apart), and its text, printed wrapped; or, for a sight that changes with
// the place or is typed out, how it shows itself.
template <typename Place>
struct Sight {
  std::string_view words;
  std::string_view text;
  void (*show)(const Place& place) = nullptr;
};

// Every sight whose words take the noun shows itself, in the table's order.
template <typename Place, std::size_t N>
void lookAt(const std::array<Sight<Place>, N>& sights, const Place& place, std::string_view noun) {
  for (const Sight<Place>& sight : sights) {
    if (!isOneOf(noun, sight.words)) {
      continue;
    }
    if (sight.show != nullptr) {
      sight.show(place);
    } else {
      printWrapped(place.game.console(), sight.text);
    }
  }
}

// The sight every place has: what the player holds.
template <typename Place>
void showInventory(const Place& place) {
  printInventory(place.game.console(), place.inventory);
}

}  // namespace tallowmere
