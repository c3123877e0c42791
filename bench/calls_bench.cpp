// The system calls a run over a pair of trees cannot do without, and nothing else: the floor that the check
// and the up-to-date update are measured against.
//   calls_bench check SRC DST THREADS    each source folder opened and listed, its counterpart opened, both
//                                         sides of each file looked at (fstatat), on THREADS threads
//   calls_bench update SRC DST THREADS   the same, and each counterpart listed as well, as an update lists it
//                                         for the temporaries a killed run left
// No order, no comparison, no report: what is left of a run's time beyond this program's is the run's own.
// Prints the files looked at, the counterparts found and the entries of the counterparts listed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t ReadSize = 32 * 1024;
// A read that leaves room for an entry with the longest name has reached the end on local file systems.
constexpr std::size_t LargestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;

bool isDots(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Hands each entry of the open folder to visit.
template <typename Visit> void listFolder(int folder, Visit visit) {
    alignas(dirent64) char buffer[ReadSize];
    for (;;) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!isDots(entry->d_name))
                visit(*entry);
        }
        if (static_cast<std::size_t>(got) + LargestEntry <= sizeof buffer)
            return;
    }
}

class Walk {
public:
    Walk(std::string source, std::string target, bool listTargets)
        : source_(std::move(source)), target_(std::move(target)), listTargets_(listTargets) {}

    void run(std::size_t threads) {
        std::vector<std::thread> others;
        for (std::size_t i = 1; i < threads; ++i)
            others.emplace_back([this] { work(); });
        work();
        for (std::thread& thread : others)
            thread.join();
        std::printf("%zu files, %zu counterparts, %zu entries listed in them\n", counts_.files, counts_.found,
                    counts_.listed);
    }

private:
    struct Counts {
        std::size_t files = 0;
        std::size_t found = 0;
        std::size_t listed = 0;
    };

    void work() {
        Counts counts;
        std::string relative;
        while (take(relative))
            visit(relative, counts);
        std::lock_guard lock(mutex_);
        counts_.files += counts.files;
        counts_.found += counts.found;
        counts_.listed += counts.listed;
    }

    bool take(std::string& relative) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !queue_.empty() || busy_ == 0; });
        if (queue_.empty())
            return false;
        relative = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        return true;
    }

    void visit(const std::string& relative, Counts& counts) {
        const int source = ::open((source_ + relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::vector<std::string> names;
        std::vector<std::string> subfolders;
        if (source >= 0)
            listFolder(source, [&](const dirent64& entry) {
                if (entry.d_type == DT_DIR)
                    subfolders.push_back(relative + "/" + entry.d_name);
                else if (entry.d_type == DT_REG)
                    names.emplace_back(entry.d_name);
            });
        {
            std::lock_guard lock(mutex_);
            for (std::string& subfolder : subfolders)
                queue_.push_back(std::move(subfolder));
        }
        changed_.notify_all();
        const int target = ::open((target_ + relative).c_str(),
                                  (listTargets_ ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC);
        if (target >= 0 && listTargets_)
            listFolder(target, [&counts](const dirent64&) { ++counts.listed; });
        struct stat facts {};
        for (const std::string& name : names) {
            counts.files += ::fstatat(source, name.c_str(), &facts, 0) == 0;
            counts.found += target >= 0 && ::fstatat(target, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0;
        }
        if (source >= 0)
            ::close(source);
        if (target >= 0)
            ::close(target);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        changed_.notify_all();
    }

    const std::string source_;
    const std::string target_;
    const bool listTargets_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_{""};
    std::size_t busy_ = 0;
    Counts counts_;
};

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 5 && std::strcmp(argv[1], "check") == 0;
    const bool update = argc == 5 && std::strcmp(argv[1], "update") == 0;
    const long threads = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
    if ((!check && !update) || threads < 1) {
        std::fprintf(stderr, "usage: calls_bench check|update SRC DST THREADS\n");
        return 64;
    }
    Walk(argv[2], argv[3], update).run(static_cast<std::size_t>(threads));
    return 0;
}
