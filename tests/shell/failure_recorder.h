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

  explicit FailureRecorder(bool canRecord = true) : canRecord_(canRecord) {
    MessageChannel& channel = MessageChannel::Current();
    channel.listener = this;
    channel.resultLetter = ResultLetter::Job;
    channel.displayErrors = false;
  }
  FailureRecorder(const FailureRecorder&) = delete;
  ~FailureRecorder() { MessageChannel::Current().listener = nullptr; }

  bool OnFailure(ResultLetter letter, std::string_view text, Severity severity) override {
    records.push_back({letter, std::string(text), severity});
    return canRecord_;
  }

  std::vector<Record> records;

 private:
  bool canRecord_;
};

}  // namespace zdk::test
