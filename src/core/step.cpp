/*
 * Turns the exception being handled into text and tells it, so every function here runs only
 * inside a catch block. FailureCause reads the error's text by rethrowing, and FailureMessage puts
 * it under what was not done. ShowStepFailure, TellFailure and WindowSteps::tell log or show that
 * text and swallow any exception of their own, which keeps them noexcept.
 */
#include "core/step.h"

#include "core/log.h"
#include "platform/messages.h"

namespace kv::core {

QString FailureCause() noexcept {
    try {
        // Rethrows the exception being handled so the catches below can read it. With none being
        // handled, std::terminate is called.
        throw;
    } catch (const kv::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка.");
    }
}

void ShowStepFailure() noexcept {
    using kv::messages::Icon;
    try {
        throw;
    } catch (const kv::Error& e) {
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. ") +
                               QString::number(e.number()) + u' ' + e.description(),
                           Icon::Stop);
    } catch (const std::exception& e) {
        // A standard exception carries no error number, so 0 is shown where a kv::Error shows its
        // number.
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. 0 ") +
                               QString::fromLocal8Bit(e.what()),
                           Icon::Stop);
    } catch (...) {
        kv::messages::Show(QStringLiteral("Произошла непредвиденная ошибка. 0 "), Icon::Stop);
    }
}

QString FailureMessage(const QString& what) noexcept {
    return what + QStringLiteral("\r\n\r\n") + FailureCause();
}

void TellFailure(const QString& what) noexcept {
    kv::LogContinuedFailure("step not done");
    try {
        const QString text = FailureMessage(what);
        WriteLog(text.simplified());
        kv::messages::Show(text, kv::messages::Icon::Exclamation);
    } catch (...) {
        kv::LogContinuedFailure("telling a failure");
    }
}

QString WindowActionNotDone(const QString& title) {
    return QStringLiteral("Окно «") + title + QStringLiteral("»: действие не выполнено.");
}

void WindowSteps::tell(bool once) noexcept {
    try {
        // With no `what_` the text starts with the blank line and the cause.
        const QString text = FailureMessage(what_ ? what_() : QString());
        kv::LogContinuedFailure("window step not done");
        WriteLog(text.simplified());
        // The failure is logged every time, but with `once` the box is shown only the first time
        // this exact text occurs while this object lives. `told_` grows by one entry for each
        // distinct text.
        if (once && told_.contains(text)) return;
        if (once) told_.insert(text);
        kv::messages::Show(text, kv::messages::Icon::Exclamation);
    } catch (...) {
        kv::LogContinuedFailure("telling a failure");
    }
}

}  // namespace kv::core
