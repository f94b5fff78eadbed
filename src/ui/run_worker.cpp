/*
 * Start gives each job its own QThread; the finished handler frees it and clears thread_ before
 * emitting, so Running() is already false by then.
 */
#include "ui/run_worker.h"

#include <QThread>

namespace torv::ui {

RunWorker::RunWorker(QObject* parent) : QObject(parent) {}

RunWorker::~RunWorker() {
  Wait();
  delete thread_;
}

void RunWorker::Start(std::function<void()> job) {
  thread_ = QThread::create(std::move(job));
  connect(thread_, &QThread::finished, this, [this] {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    Q_EMIT finished();
  });
  thread_->start();
}

void RunWorker::Wait() {
  if (thread_) thread_->wait();
}

}  // namespace torv::ui
