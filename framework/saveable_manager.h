#pragma once
// The base of every saveable manager: a scene singleton (SingletonComponent)
// that is its own saveable. A manager calls InitSave() from its onCreate;
// LoadSaveData then receives its file, or (false, null) when it has none or
// the file was corrupt, and sets defaults in that case. When destroyed it
// writes its file one last time, unless the save manager skips saving.

#include "framework/save_manager.h"
#include "framework/saveable.h"
#include "framework/singletons.h"

namespace GameCore {

// Registers with the scene's save manager and hands the saved data to `load`.
void initSaveable(ISaveable& saveable, engine::Ref<SaveManager>& registeredWith,
                  void (*load)(ISaveable& saveable, bool exists, const SaveData& saveData));

template <class T>
class SaveableManager : public SingletonComponent<T>, public ISaveable {
public:
    bool ShouldSave() const override { return true; }
    void ShouldSave(bool) override {}
    std::string SaveId() const override = 0;
    SaveData Save() override = 0;
    // Takes the state back; exists is false (and saveData null) when there is no usable file.
    virtual void LoadSaveData(bool exists, const SaveData& saveData) = 0;

protected:
    // Register with the save manager, read the file and load it.
    void InitSave() {
        initSaveable(*this, saveManager_, [](ISaveable& self, bool exists, const SaveData& data) {
            static_cast<SaveableManager&>(self).LoadSaveData(exists, data);
        });
    }

    void onDestroy() override {
        SingletonComponent<T>::onDestroy();
        if (SaveManager* manager = saveManager_.get())
            manager->saveAndUnregister(*this);
    }

private:
    engine::Ref<SaveManager> saveManager_;
};

}  // namespace GameCore
