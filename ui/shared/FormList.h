#pragma once

// The forms an application object owns, for every toolkit: CreateForm makes
// one, the first made is the main window, and they go in reverse order of
// creation, the main window last.

#include <memory>
#include <utility>
#include <vector>

namespace kavrino {

// `Form` is what every form of the toolkit is (QWidget, TCustomForm).
template <typename Form>
class TFormList {
public:
    TFormList() = default;
    TFormList(const TFormList&) = delete;
    TFormList& operator=(const TFormList&) = delete;
    ~TFormList() {
        while (!forms_.empty()) {
            forms_.pop_back();
        }
    }

    // A new `Created`, made with the application and `arguments`.
    template <typename Created, typename Application, typename... Arguments>
    Created& Create(Application& application, Arguments&&... arguments) {
        auto form = std::make_unique<Created>(application, std::forward<Arguments>(arguments)...);
        Created& created = *form;
        forms_.push_back(std::move(form));
        return created;
    }

    // The main window, or nullptr before the first form.
    Form* Main() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    auto begin() const { return forms_.begin(); }
    auto end() const { return forms_.end(); }

private:
    std::vector<std::unique_ptr<Form>> forms_;
};

}  // namespace kavrino
