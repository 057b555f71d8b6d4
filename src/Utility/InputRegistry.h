// InputRegistry: where ProcessObjects register for input. The input manager installs itself here;
// without one, objects get their rings but are registered nowhere.
#pragma once

class ProcessObject;

class InputRegistry {
 public:
  virtual ~InputRegistry() = default;
  virtual void Register(ProcessObject* object) = 0;    // append to the current input layer
  virtual void Unregister(ProcessObject* object) = 0;  // remove from the layer that holds it
};

InputRegistry* GetInputRegistry();
void SetInputRegistry(InputRegistry* registry);
