// A component that records every lifecycle hook it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace testing_support {

class HookRecorder : public engine::Component {
 public:
  // The journal is borrowed, not owned: it must outlive the component, because OnDestroy still
  // writes to it.
  HookRecorder(std::string label, std::vector<std::string>* journal)
      : _label(std::move(label)), _journal(journal) {}
  const char* TypeName() const override { return "HookRecorder"; }

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override {
    if (recordFrames) Note("frame");
  }
  void OnLateFrame() override {
    if (recordFrames) Note("late");
  }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 public:
  // While false, OnFrame and OnLateFrame add no entry, so a test can step many frames without
  // filling the journal.
  bool recordFrames = false;

 private:
  // A recorder labelled "a" adds "a:create"; recorders sharing one journal interleave in the order
  // their hooks run.
  void Note(const char* hook) { _journal->push_back(_label + ":" + hook); }
  std::string _label;
  std::vector<std::string>* _journal;
};

}  // namespace testing_support
