#pragma once
// A transport listener that keeps what it was told, for tests to wait on.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "net/transport/transportlistener.h"

class RecordingListener : public Flitwire::TransportListener {
 public:
  void OnLog(const char* text, int level) override;
  void OnJoinResult(bool joined, const char* hostAddress) override;
  bool OnTimeRequest(int senderId, double* time, std::uint8_t* data, int* length) override;
  void OnSendBufferFull(int nodeId) override;

  // Whether any log line so far contains the text.
  bool Logged(const std::string& part);
  std::vector<std::string> Logs();
  int JoinResults();
  std::vector<int> BufferFullNodes();

  std::atomic<double> answerTime{1234.5};

 private:
  std::mutex mutex_;
  std::vector<std::string> logs_;
  int joinResults_ = 0;
  std::vector<int> bufferFull_;
};
