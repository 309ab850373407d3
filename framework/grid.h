// PLACEHOLDER: filled in by the module's own change.
#pragma once
