#pragma once
// Runs one job (a model run) on a thread of its own and reports its end on
// the window's thread. The window takes no input meanwhile, so the job has
// the model state to itself.
#include <QObject>
#include <functional>

class QThread;

namespace torv::ui {

class RunWorker : public QObject {
  Q_OBJECT

 public:
  explicit RunWorker(QObject* parent = nullptr);
  ~RunWorker() override;

  // Starts `job`; `finished` follows on this object's thread once it returns.
  void Start(std::function<void()> job);
  bool Running() const { return thread_ != nullptr; }
  // Blocks until a started job has returned.
  void Wait();

 Q_SIGNALS:
  void finished();

 private:
  QThread* thread_ = nullptr;
};

}  // namespace torv::ui
