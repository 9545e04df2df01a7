// Registration of the sample component.
#include "tests/support/sample_component.h"

#include "engine/core/bound_event_codec.h"
#include "engine/core/type_builder.h"

namespace engine {
// The specialization has to be declared before the first use that would instantiate it, so it
// stands ahead of Describe, which registers the mode field.
template <>
struct EnumNames<testing_support::SampleMode> {
  // The size must match the entries: a fourth entry would not compile, while a larger size would
  // leave a null name.
  static constexpr std::array<std::pair<testing_support::SampleMode, const char*>, 3> values{{
      {testing_support::SampleMode::Calm, "Calm"},
      {testing_support::SampleMode::Windy, "Windy"},
      {testing_support::SampleMode::Stormy, "Stormy"},
  }};
};
}  // namespace engine

namespace testing_support {

// The casts pick one overload each, as &Sample::Level and &Sample::Poke alone are ambiguous. Poke
// is registered twice under one name with different effects: Poke() adds 1 to pokes, Poke(2) adds
// 20.
void Sample::Describe(engine::TypeBuilder<Sample>& type) {
  type.Field("count", &Sample::count)
      .Field("speed", &Sample::speed)
      .Field("loud", &Sample::loud)
      .Field("label", &Sample::label)
      .Field("offset", &Sample::offset)
      .Field("tint", &Sample::tint)
      .Field("mode", &Sample::mode)
      .Field("target", &Sample::target)
      .Field("buddy", &Sample::buddy)
      .Field("spawn", &Sample::spawn)
      .Field("waypoints", &Sample::waypoints)
      .Field("onPoke", &Sample::onPoke)
      .Property("Doubled", &Sample::Doubled)
      .Property("Level", static_cast<float (Sample::*)() const>(&Sample::Level),
                static_cast<void (Sample::*)(float)>(&Sample::Level))
      .Operation("Poke", static_cast<void (Sample::*)()>(&Sample::Poke))
      .Operation("Poke", static_cast<void (Sample::*)(int)>(&Sample::Poke))
      .Operation("Add", &Sample::Add)
      .Operation("Rename", &Sample::Rename);
}

void RegisterSample() { engine::TypeRegistry::Instance().Register<Sample>(); }

}  // namespace testing_support
