// Enough of PNG to read a browser screenshot (8-bit RGB or RGBA, not interlaced) into RGBA pixels.
import zlib from 'node:zlib';

export function DecodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('unsupported PNG');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride), current = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    raw.copy(current, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? current[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      current[i] = (current[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      out[o] = current[x * channels];
      out[o + 1] = current[x * channels + 1];
      out[o + 2] = current[x * channels + 2];
      out[o + 3] = channels === 4 ? current[x * channels + 3] : 255;
    }
    current.copy(previous);
  }
  return {width, height, pixels: out};
}

// The mean colour of a band of rows (fractions of the height, from the top).
export function BandMean(image, fromRow, toRow) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = Math.floor(fromRow * image.height); y < Math.floor(toRow * image.height); ++y) {
    for (let x = 0; x < image.width; x += 4) {
      const o = (y * image.width + x) * 4;
      for (let k = 0; k < 3; ++k) sum[k] += image.pixels[o + k];
      ++n;
    }
  }
  return sum.map((v) => v / n);
}

// The spread (standard deviation) of the brightness over rows fromRow..toRow (fractions from the top): near 0
// for a flat colour such as a blank canvas or a clear sky, large where there is scenery.
export function BandSpread(image, fromRow, toRow) {
  let sum = 0, squares = 0, n = 0;
  for (let y = Math.floor(fromRow * image.height); y < Math.floor(toRow * image.height); ++y) {
    for (let x = 0; x < image.width; x += 4) {
      const o = (y * image.width + x) * 4;
      const v = (image.pixels[o] + image.pixels[o + 1] + image.pixels[o + 2]) / 3;
      sum += v;
      squares += v * v;
      ++n;
    }
  }
  const mean = sum / n;
  return Math.sqrt(Math.max(0, squares / n - mean * mean));
}
