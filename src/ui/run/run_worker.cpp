#include "ui/run/run_worker.h"

#include <QThread>
#include <system_error>

#include "support/thread_start.h"

namespace torv::ui {

RunWorker::RunWorker(QObject* parent) : QObject(parent) {}

RunWorker::~RunWorker() {
  Wait();
  delete thread_;
}

bool RunWorker::Start(std::function<void()> job) {
  try {
    BeforeThreadStart();
  } catch (const std::system_error&) {
    return false;
  }
  thread_ = QThread::create(std::move(job));
  connect(thread_, &QThread::finished, this, [this] {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    Q_EMIT finished();
  });
  thread_->start();
  // QThread::start tells of a thread it could not create only by a warning
  // on the console: the thread is then neither running nor finished, and its
  // `finished` never comes.
  if (!thread_->isRunning() && !thread_->isFinished()) {
    delete thread_;
    thread_ = nullptr;
    return false;
  }
  return true;
}

void RunWorker::Wait() {
  if (thread_) thread_->wait();
}

}  // namespace torv::ui
