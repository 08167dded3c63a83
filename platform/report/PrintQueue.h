#pragma once

#include <QString>

// Tells whether a print reached a printer's queue on the print system
// (CUPS). A print engine that submits a job without reporting the
// scheduler's answer is checked by the queue's jobs: the highest job id the
// queue holds is marked before the print, and the print reached the queue
// when a job newer than the mark is there afterwards. Finished jobs count,
// as do jobs held in a paused queue.
struct PrintQueueMark {
    bool read = false; // the scheduler answered
    int lastJobId = 0; // 0: the queue held no job
};

// The queue's newest job as the scheduler reports it now. The printer is a
// print-system destination name; an instance ("name/instance") means its
// printer's queue.
PrintQueueMark markPrintQueue(const QString& printer);

// Whether the queue now holds a job newer than the mark. False when the mark
// or the queue could not be read.
bool printQueueHasJobSince(const QString& printer, const PrintQueueMark& mark);
