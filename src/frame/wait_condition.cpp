#include "frame/wait_condition.h"

namespace kavu {

WaitCondition g_mainWaitCondition;
WaitCondition g_scriptWaitCondition;

void WaitCondition::Reset() {
  pthread_mutex_lock(&mutex_);
  woken_ = false;
  pthread_mutex_unlock(&mutex_);
}

void WaitCondition::Wait() {
  pthread_mutex_lock(&mutex_);
  while (!woken_) pthread_cond_wait(&changed_, &mutex_);
  pthread_mutex_unlock(&mutex_);
}

void WaitCondition::WakeAll() {
  pthread_mutex_lock(&mutex_);
  woken_ = true;
  pthread_cond_broadcast(&changed_);
  pthread_mutex_unlock(&mutex_);
}

}  // namespace kavu
