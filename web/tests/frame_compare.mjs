// The page's view against the window's frame of the same panel, as the
// browser tests measure it.

// The window's tolerance for a frame drawn elsewhere: at most 5 % of 8 x 8
// blocks whose mean colour differs by more than a quarter in a channel,
// counted among the blocks where either frame shows something (the scene
// covers a small part of the frame: over all blocks, a chart with the bars
// in the wrong places passed).
export const kMostDifferingBlocks = 0.05;

export function expectMatch(result, what) {
  if (process.env.GLIMBO_SCENE_VERBOSE) console.log(what, JSON.stringify(result));
  if (!(result.share <= kMostDifferingBlocks))
    throw new Error(`${what}: ${(100 * result.share).toFixed(1)} % of the blocks differ (${JSON.stringify(result)})`);
}

// In the page: the view's pixels against a PNG, by blocks; at scale 2 each
// 2 x 2 device pixels are averaged first.
// view names the view's object from the page's window ('glimboView',
// 'glimboPage.view').
export async function compare(page, pngBase64, view) {
  return page.evaluate(async ([png, path]) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = path.split('.').reduce((o, k) => o[k], window).devicePixels();
    const scale = got.width / bitmap.width;
    const at = (x, y, k) => {
      let sum = 0;
      for (let dy = 0; dy < scale; ++dy)
        for (let dx = 0; dx < scale; ++dx) sum += got[4 * ((y * scale + dy) * got.width + x * scale + dx) + k];
      return sum / (scale * scale);
    };
    let blocks = 0, differing = 0, lit = 0;
    for (let by = 0; by + 8 <= bitmap.height; by += 8)
      for (let bx = 0; bx + 8 <= bitmap.width; bx += 8) {
        const mean = [0, 0, 0, 0, 0, 0];
        for (let y = by; y < by + 8; ++y)
          for (let x = bx; x < bx + 8; ++x)
            for (let k = 0; k < 3; ++k) {
              mean[k] += want[4 * (y * bitmap.width + x) + k] / 64;
              mean[3 + k] += at(x, y, k) / 64;
            }
        blocks += 1;
        if (Math.max(...mean) <= 8) continue;
        lit += 1;
        if ([0, 1, 2].some((k) => Math.abs(mean[k] - mean[3 + k]) > 255 / 4)) differing += 1;
      }
    return { share: differing / lit, sceneBlocks: lit, blocks, size: [got.width, got.height, bitmap.width, bitmap.height] };
  }, [pngBase64, view]);
}
