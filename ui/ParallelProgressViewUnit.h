#pragma once

class TEncodeWaitThread;
class TToolFileList;
class TTranscodeProgressForm;

// The progress window of a run that converts several files at once: a line per running file
// (its name, percentage and position) and the overall bar weighted by the files' durations.
namespace ParallelProgressView {

void Show(TTranscodeProgressForm& AForm, const TEncodeWaitThread& AThread, const TToolFileList& AFiles);

} // namespace ParallelProgressView
