.pragma library

// When the top column runs into the bottom column, both item paddings shrink once by the
// overlap shared out over every item edge (hidden items included).
function fit(topColumn, bottomColumn, topItems, bottomItems) {
    topColumn.forceLayout();
    bottomColumn.forceLayout();
    const topPadding = topItems.length ? topItems[0].padding : 0;
    const bottomPadding = bottomItems.length ? bottomItems[0].padding : 0;
    const overlap = topColumn.y + topColumn.height - bottomColumn.y;
    if (overlap <= 0 || topPadding <= 0 || bottomPadding <= 0)
        return;
    const count = 2 * topItems.length + 2 * bottomItems.length;
    const delta = Math.ceil(overlap / count);
    for (let index = 0; index < topItems.length; ++index)
        topItems[index].padding = Math.max(0, topItems[index].padding - delta);
    for (let index = 0; index < bottomItems.length; ++index)
        bottomItems[index].padding = Math.max(0, bottomItems[index].padding - delta);
    topColumn.forceLayout();
    bottomColumn.forceLayout();
}
