/*
 * Reads a CUPS queue's highest job id, finished jobs included, so that a mark taken before
 * printing can be compared with the queue afterwards. The name is cut at '/' so an instance maps
 * to its queue; an empty name or a failed cupsGetJobs2 gives an unread mark, for which
 * printQueueHasJobSince answers false.
 */
#include "platform/report/PrintQueue.h"

#include <cups/cups.h>

#include <algorithm>

namespace {

QByteArray queueName(const QString& printer) { return printer.section(QLatin1Char('/'), 0, 0).toUtf8(); }

PrintQueueMark readQueue(const QString& printer)
{
    const QByteArray name = queueName(printer);
    if (name.isEmpty())
        return {};
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return {};
    PrintQueueMark mark{true, 0};
    for (int i = 0; i < count; ++i)
        mark.lastJobId = std::max(mark.lastJobId, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return mark;
}

} // namespace

PrintQueueMark markPrintQueue(const QString& printer) { return readQueue(printer); }

bool printQueueHasJobSince(const QString& printer, const PrintQueueMark& mark)
{
    if (!mark.read)
        return false;
    const PrintQueueMark now = readQueue(printer);
    return now.read && now.lastJobId > mark.lastJobId;
}
