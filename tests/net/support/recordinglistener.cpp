/*
 * Keeps what the transport reports so that a test can poll for it. The recording callbacks and the
 * queries share one mutex, and the queries hand out copies, so a transport worker can go on
 * reporting meanwhile. OnTimeRequest needs no lock, since it reads just the atomic answerTime.
 */
#include "net/support/recordinglistener.h"

void RecordingListener::OnLog(const char* text, int) {
  std::lock_guard<std::mutex> hold(mutex_);
  logs_.emplace_back(text);
}

void RecordingListener::OnJoinResult(bool, const char*) {
  std::lock_guard<std::mutex> hold(mutex_);
  ++joinResults_;
}

bool RecordingListener::OnTimeRequest(int, double* time, std::uint8_t* data, int* length) {
  *time = answerTime;
  // One payload byte goes with the time, so the caller's buffer must hold at least one.
  data[0] = 7;
  *length = 1;
  return true;
}

bool RecordingListener::Logged(const std::string& part) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (const std::string& line : logs_)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

std::vector<std::string> RecordingListener::Logs() {
  std::lock_guard<std::mutex> hold(mutex_);
  return logs_;
}

int RecordingListener::JoinResults() {
  std::lock_guard<std::mutex> hold(mutex_);
  return joinResults_;
}

void RecordingListener::OnSendBufferFull(int nodeId) {
  std::lock_guard<std::mutex> hold(mutex_);
  bufferFull_.push_back(nodeId);
}

std::vector<int> RecordingListener::BufferFullNodes() {
  std::lock_guard<std::mutex> hold(mutex_);
  return bufferFull_;
}
