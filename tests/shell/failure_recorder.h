// A listener that keeps what the message channel asks it to record, installed on the current
// channel for the life of the object.

#pragma once

#include <string>
#include <vector>

#include "base/messages.h"

namespace zdk::test {

class FailureRecorder final : public FailureListener {
 public:
  struct Record {
    ResultLetter letter;
    std::string text;
    Severity severity;
  };

  FailureRecorder() {
    MessageChannel& channel = MessageChannel::Current();
    channel.listener = this;
    channel.resultLetter = ResultLetter::Job;
  }
  FailureRecorder(const FailureRecorder&) = delete;
  ~FailureRecorder() { MessageChannel::Current().listener = nullptr; }

  void OnFailure(ResultLetter letter, std::string_view text, Severity severity) override {
    records.push_back({letter, std::string(text), severity});
  }

  std::vector<Record> records;
};

}  // namespace zdk::test
