#pragma once
// Runs one job (a model run) on a thread of its own and reports its end on
// the window's thread. The window takes no input meanwhile, so the job has
// the model state to itself.
#include <QObject>
#include <functional>

class QThread;

namespace torv::ui {

// What the window says when a job's thread could not be started.
inline constexpr char kNoThreadText[] =
    "could not start a thread to run on: the system refused one (too many processes for this user, or too little "
    "memory)";

class RunWorker : public QObject {
  Q_OBJECT

 public:
  explicit RunWorker(QObject* parent = nullptr);
  ~RunWorker() override;

  // Starts `job` on a new thread; `finished` follows on this object's thread
  // once it returns. False, with nothing started and no `finished` to come,
  // when no thread could be started (a per-user process limit, no memory
  // for its stack).
  [[nodiscard]] bool Start(std::function<void()> job);
  bool Running() const { return thread_ != nullptr; }
  // Blocks until a started job has returned.
  void Wait();

 Q_SIGNALS:
  void finished();

 private:
  QThread* thread_ = nullptr;
};

}  // namespace torv::ui
