/*
 * Keeps a queue of JSON reports in memory, mirrored line by line in a file, and sends it from the
 * front in batches. Construction reloads what an earlier run left, add() puts items at the back,
 * and pump() starts a request for the oldest ones when none is underway. finished() then either
 * removes the batch or keeps it and sets a longer wait. A plain add costs one appended line, while
 * removing items rewrites the whole file.
 */
#include "gameops/analytics/outbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/web_client.h"

namespace huebook {

namespace {

// Both setting and checking the retry wait use this clock. Without an engine it reads 0.0, which
// still lets a first attempt through because nextAttemptAt_ starts at 0.0.
double frameTime() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    return engine ? engine->clock().time() : 0.0;
}

const char* failureKind(const engine::WebRequest& request) {
    switch (request.error()) {
        case engine::RequestError::Refused:
            return "the request was refused";
        case engine::RequestError::Network:
            return "no connection";
        case engine::RequestError::Timeout:
            return "no answer in time";
        case engine::RequestError::Http:
            return "an error status";
        case engine::RequestError::Write:
            return "a write error";
        // No request error, yet accepted() turned the answer down, so the text after the switch
        // describes the answer itself.
        case engine::RequestError::None:
            break;
    }
    return "an answer that is not an acceptance";
}

}  // namespace

// The shared flag lets a completion callback find out whether this object still exists.
Outbox::Outbox(OutboxDesc desc) : desc_(std::move(desc)), alive_(std::make_shared<bool>(true)) {
    load();
}

// The flag is cleared before cancel(), so a completion run from inside it does not reach
// finished() on an object being destroyed.
Outbox::~Outbox() {
    *alive_ = false;
    // A batch underway stays on disk and goes out on the next run.
    if (inFlight_)
        inFlight_->cancel();
}

void Outbox::load() {
    if (desc_.file.empty())
        return;
    std::optional<std::string> text = engine::files::readText(desc_.file);
    if (!text)
        return;
    std::istringstream lines(*text);
    std::string line;
    std::size_t broken = 0;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        // A line cut short by a crash while appending is the only damage a
        // sound run leaves; it and any other unreadable line is left out.
        if (nlohmann::json::accept(line))
            items_.push_back(line);
        else
            ++broken;
    }
    // The file is repaired before anything is appended: a cut-off last line has no newline, so the
    // next item would be joined to it and be lost with it on the following load.
    if (broken > 0) {
        engine::log::warning(engine::str("[", desc_.tag, "] Left out ", broken,
                                         " unreadable queued report(s) in ",
                                         desc_.file.filename().string()));
        rewrite();
    }
}

void Outbox::rewrite() {
    if (desc_.file.empty())
        return;
    std::string text;
    for (const std::string& item : items_) {
        text += item;
        text += '\n';
    }
    if (!engine::files::writeTextAtomically(desc_.file, text))
        engine::log::error(engine::str("[", desc_.tag, "] Could not store the queued reports"));
}

void Outbox::add(const nlohmann::ordered_json& item) {
    items_.push_back(item.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // With maxItems at 20000, the 20001st item pushes out one.
    if (items_.size() > desc_.maxItems) {
        // Only while it has not been accepted for very long: the oldest go first.
        const std::size_t dropped = items_.size() - desc_.maxItems;
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(dropped));
        engine::log::warning(engine::str("[", desc_.tag, "] The queue is full; dropped the ",
                                         dropped, " oldest report(s)"));
        // The rewrite already includes the new item; going on to the append would store it twice.
        rewrite();
        return;
    }
    if (desc_.file.empty())
        return;
    // A folder that cannot be made is not reported here: the stream then fails to open and the
    // error below covers it.
    std::error_code ec;
    std::filesystem::create_directories(desc_.file.parent_path(), ec);
    std::ofstream out(desc_.file, std::ios::binary | std::ios::app);
    out << items_.back() << '\n';
    out.flush();
    if (!out)
        engine::log::error(engine::str("[", desc_.tag, "] Could not store a queued report"));
}

void Outbox::pump() {
    if (inFlight_ || items_.empty() || !desc_.makeRequest || frameTime() < nextAttemptAt_)
        return;
    engine::WebClient* client = engine::WebClient::currentOrNull();
    if (!client)
        return;
    // With a batch size of 25, 60 waiting items go out as 25, 25 and 10, each after the previous
    // answer was accepted.
    const std::size_t count = std::min(desc_.batchSize, items_.size());
    std::vector<std::string> batch(items_.begin(),
                                   items_.begin() + static_cast<std::ptrdiff_t>(count));
    std::optional<engine::WebRequestDesc> request = desc_.makeRequest(batch);
    // No request means the builder gave the batch up; removing it keeps it from blocking the items
    // behind it.
    if (!request) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(count));
        rewrite();
        return;
    }
    // Replaces whatever timeout the builder may have set.
    request->timeoutSeconds = desc_.timeoutSeconds;
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer and the flag are checked before this is touched, since the answer may come
    // after destruction. The count is captured because add() can lengthen the queue in the
    // meantime.
    request->onComplete = [this, alive, count](engine::WebRequest& answer) {
        if (auto living = alive.lock(); living && *living)
            finished(answer, count);
    };
    inFlight_ = client->send(std::move(*request));
}

// A 204 with a blank body passes; "<html>" under 200 does not.
bool Outbox::accepted(const engine::WebRequest& request) {
    if (!request.succeeded() || request.statusCode() < 200 || request.statusCode() > 299)
        return false;
    const std::string_view body = request.text();
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return true;
    return nlohmann::json::accept(body);
}

void Outbox::finished(engine::WebRequest& request, std::size_t count) {
    // Cleared on either outcome, otherwise pump() would never send again.
    inFlight_.reset();
    if (accepted(request)) {
        const std::size_t sent = std::min(count, items_.size());
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(sent));
        rewrite();
        retryDelay_ = 0.0;
        nextAttemptAt_ = 0.0;
        return;
    }
    // With the default settings the waits run 2, 4, 8 and so on up to 256, then stay at 300
    // because 512 is capped. One accepted batch resets this, so the next can leave on the
    // following pump().
    retryDelay_ = retryDelay_ <= 0.0 ? desc_.firstRetrySeconds
                                     : std::min(retryDelay_ * 2.0, desc_.maxRetrySeconds);
    nextAttemptAt_ = frameTime() + retryDelay_;
    engine::log::warning(engine::str("[", desc_.tag, "] Sending ", count, " report(s) failed (",
                                     failureKind(request), ", status ", request.statusCode(), "); ",
                                     items_.size(), " kept, next try in ", retryDelay_, " s"));
}

}  // namespace huebook
