#include "core/wire/run_keys_maker.h"

#include <QThread>

RunKeysMaker::RunKeysMaker(RunKeys &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
    m_target = RunKeys::pending();
    // A thread that ends when the keys are made: OpenSSL frees its per-thread state then,
    // rather than at exit.
    m_thread = QThread::create([this] { m_made.emplace(RunKeys::generate()); });
    connect(m_thread, &QThread::finished, this, [this] {
        m_target = std::move(*m_made);
        m_made.reset();
        Q_EMIT ready();
    });
    m_thread->start();
}

RunKeysMaker::~RunKeysMaker()
{
    m_thread->wait();
    delete m_thread;
}
