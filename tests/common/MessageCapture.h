// Captures the messages shown through the message hook for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "engine/Messages.h"

class TMessageCapture {
 public:
  TMessageCapture() {
    Previous = SetMessageHook([this](const std::string& c, const std::string& t) {
      Captions.push_back(c);
      Texts.push_back(t);
    });
  }
  ~TMessageCapture() { SetMessageHook(Previous); }
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;
  std::vector<std::string> Captions, Texts;

 private:
  TMessageHook Previous;
};
